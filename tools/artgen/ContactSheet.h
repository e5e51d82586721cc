#pragma once
// One page for reviewing the art at a glance: every picture, then every catalogue figure put
// together in palette colours and in white.

#include "StraightImage.h"

#include <map>
#include <string>

namespace artgen {

StraightImage drawContactSheet(const std::map<std::string, StraightImage>& images,
                               const std::map<std::string, StraightImage>& frames);

} // namespace artgen
