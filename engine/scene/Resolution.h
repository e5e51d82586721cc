#pragma once
// The design resolution: the size scenes lay out in (design units) and how many physical pixels
// a design unit takes, for a frame of a given pixel size.

#include "engine/core/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    ExactFit = 0,
    NoBorder = 1,
    ShowAll = 2,
    // One scale factor, screen height / design height; the design width follows the aspect ratio.
    FixedHeight = 3,
};

class Resolution {
public:
    // Each returns false, changing nothing, unless both sides are positive.
    bool setFrameSize(int width, int height);
    bool setDesignSize(float width, float height, ResolutionPolicy policy);

    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    // The design size that the frame shows.
    Size designSize() const { return designSize_; }
    // Physical pixels per design unit.
    float contentScale() const { return scale_; }
    // Frame pixels (y down) from design units (y up).
    Affine canvasFromDesign() const {
        return {scale_, 0, 0, -scale_, 0, static_cast<float>(frameHeight_)};
    }

private:
    void fit();

    int frameWidth_ = 960, frameHeight_ = 640;
    Size requested_{960, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    Size designSize_{960, 640};
    float scale_ = 1;
};

} // namespace engine
