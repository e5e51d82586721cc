#pragma once
// One page for reviewing the art at a glance: every picture, then every catalogue figure put
// together in palette colours and in white.

#include "Image.h"

#include <map>
#include <string>

namespace artgen {

Image drawContactSheet(const std::map<std::string, Image>& images,
                       const std::map<std::string, Image>& frames);

} // namespace artgen
