/*
 * Fits the requested design size to the frame: each setter stores its input and calls fit(), which
 * derives scale and shown size together. The request is kept apart from the result, so a later
 * frame change starts from what was asked for.
 */
#include "engine/scene/Resolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Resolution::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    frameWidth_ = width;
    frameHeight_ = height;
    fit();
    return true;
}

bool Resolution::setDesignSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0)
        return false;
    requested_ = {width, height};
    policy_ = policy;
    fit();
    return true;
}

void Resolution::fit() {
    float fw = static_cast<float>(frameWidth_), fh = static_cast<float>(frameHeight_);
    const float width = requested_.width, height = requested_.height;
    switch (policy_) {
    case ResolutionPolicy::FixedHeight:
        scale_ = fh / height;
        // Rounded up so the design area reaches the frame's right edge: a 1001x640 frame at height
        // 320 gives scale 2 and width 501, not 500.5.
        designSize_ = {std::ceil(fw / scale_), height};
        break;
    case ResolutionPolicy::ShowAll:
    case ResolutionPolicy::ExactFit:
        // The smaller ratio keeps the whole design inside the frame, with bars on the looser axis.
        scale_ = std::min(fw / width, fh / height);
        designSize_ = {width, height};
        break;
    case ResolutionPolicy::NoBorder:
        // The larger ratio covers the frame: 480x360 in 960x640 takes scale 2, so 720 pixels of
        // height overflow 640.
        scale_ = std::max(fw / width, fh / height);
        designSize_ = {width, height};
        break;
    }
}

} // namespace engine
