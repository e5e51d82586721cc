#include "engine/render/PackedImage.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine {

namespace {

// An op is a byte: its kind in the top two bits and its count less one in the rest; a count of
// 64 or more sets the rest to all ones and follows as a little-endian base-128 number (count less
// 64). A literal's pixels follow it, a run's one pixel; the other two carry nothing.
enum Kind : uint8_t { kLiteral = 0, kRun = 1, kAbove = 2, kRepeat = 3 };
constexpr std::size_t kShortCounts = 63;

std::size_t sameRun(const uint32_t* p, std::size_t n) {
    std::size_t k = 1;
    while (k < n && p[k] == p[0])
        ++k;
    return k;
}

std::size_t sameAs(const uint32_t* p, const uint32_t* q, std::size_t n) {
    std::size_t k = 0;
    while (k < n && p[k] == q[k])
        ++k;
    return k;
}

} // namespace

ImagePacker::ImagePacker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      above_(static_cast<std::size_t>(width_)), current_(static_cast<std::size_t>(width_)) {}

void ImagePacker::op(int kind, std::size_t count) {
    if (count <= kShortCounts) {
        out_.push_back(static_cast<uint8_t>(kind << 6 | (count - 1)));
        return;
    }
    out_.push_back(static_cast<uint8_t>(kind << 6 | kShortCounts));
    for (std::size_t rest = count - 64;; rest >>= 7) {
        if (rest < 128) {
            out_.push_back(static_cast<uint8_t>(rest));
            break;
        }
        out_.push_back(static_cast<uint8_t>(rest | 128));
    }
}

void ImagePacker::addRow(const uint8_t* row) {
    if (rows_ >= height_)
        return;
    const std::size_t n = current_.size();
    if (n)
        std::memcpy(current_.data(), row, n * 4);
    const uint32_t* p = current_.data();
    const bool hasAbove = rows_ > 0;
    std::size_t literalStart = 0, i = 0;
    auto flushLiteral = [&] {
        if (i == literalStart)
            return;
        op(kLiteral, i - literalStart);
        const auto* bytes = reinterpret_cast<const uint8_t*>(p + literalStart);
        out_.insert(out_.end(), bytes, bytes + (i - literalStart) * 4);
    };
    while (i < n) {
        const std::size_t above = hasAbove ? sameAs(p + i, above_.data() + i, n - i) : 0;
        const std::size_t run = sameRun(p + i, n - i);
        if (above < 2 && run < 2) {
            ++i; // stays in the literal
            continue;
        }
        flushLiteral();
        if (above >= run) {
            op(kAbove, above);
            i += above;
        } else if (i > 0 && p[i - 1] == p[i]) {
            op(kRepeat, run);
            i += run;
        } else {
            op(kRun, run);
            const auto* bytes = reinterpret_cast<const uint8_t*>(p + i);
            out_.insert(out_.end(), bytes, bytes + 4);
            i += run;
        }
        literalStart = i;
    }
    flushLiteral();
    std::swap(above_, current_);
    ++rows_;
}

PackedImage ImagePacker::finish() {
    PackedImage packed;
    if (rows_ != height_)
        return packed; // not every row came: no packing at all
    packed.width = width_;
    packed.height = height_;
    out_.shrink_to_fit();
    packed.bytes = std::move(out_);
    above_ = {};
    current_ = {};
    return packed;
}

PackedImage packImage(const Image& image) {
    if (image.empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return {};
    ImagePacker packer(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        packer.addRow(image.row(y));
    return packer.finish();
}

namespace {

// Restores one row of `width` pixels from the ops at `next` (moved past them) into `row`; `above`
// is the row above, null for the first. False when the ops do not make a whole row.
bool unpackRow(const uint8_t*& next, const uint8_t* end, uint8_t* row, const uint8_t* above,
               std::size_t width) {
    // A local copy: the row's bytes may alias the caller's pointer, which would otherwise be
    // reloaded after every write.
    const uint8_t* in = next;
    std::size_t x = 0;
    while (x < width) {
        if (in == end)
            return false;
        const uint8_t head = *in++;
        const int kind = head >> 6;
        std::size_t count = (head & 63u) + 1;
        if (count > kShortCounts) {
            std::size_t rest = 0;
            for (int shift = 0;; shift += 7) {
                if (in == end || shift > 28)
                    return false;
                const uint8_t b = *in++;
                rest |= static_cast<std::size_t>(b & 127u) << shift;
                if (!(b & 128))
                    break;
            }
            count = rest + 64;
        }
        if (count > width - x)
            return false;
        uint8_t* at = row + x * 4;
        switch (kind) {
        case kLiteral:
            if (static_cast<std::size_t>(end - in) < count * 4)
                return false;
            std::memcpy(at, in, count * 4);
            in += count * 4;
            break;
        case kAbove:
            if (!above)
                return false;
            std::memcpy(at, above + x * 4, count * 4);
            break;
        default: {
            uint32_t value;
            if (kind == kRun) {
                if (end - in < 4)
                    return false;
                std::memcpy(&value, in, 4);
                in += 4;
            } else {
                if (x == 0)
                    return false;
                std::memcpy(&value, at - 4, 4);
            }
            // One pixel, then copies of what is filled so far, doubling.
            std::memcpy(at, &value, 4);
            for (std::size_t filled = 1; filled < count;) {
                const std::size_t more = std::min(filled, count - filled);
                std::memcpy(at + filled * 4, at, more * 4);
                filled += more;
            }
        }
        }
        x += count;
    }
    next = in;
    return true;
}

} // namespace

bool unpackImage(const PackedImage& packed, std::vector<uint8_t>& pixels) {
    const std::size_t width = static_cast<std::size_t>(std::max(packed.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(packed.height, 0));
    pixels.resize(width * height * 4);
    const uint8_t* in = packed.bytes.data();
    const uint8_t* end = in + packed.bytes.size();
    bool whole = true;
    for (std::size_t y = 0; whole && y < height; ++y) {
        uint8_t* row = pixels.data() + y * width * 4;
        whole = unpackRow(in, end, row, y ? row - width * 4 : nullptr, width);
    }
    if (whole && in == end)
        return true;
    pixels.clear();
    pixels.shrink_to_fit();
    return false;
}

bool unpackRows(const PackedImage& packed,
                const std::function<void(int y, const uint8_t* row)>& take) {
    const std::size_t width = static_cast<std::size_t>(std::max(packed.width, 0));
    const int height = std::max(packed.height, 0);
    std::vector<uint8_t> rows(width * 8); // this row and the one above
    const uint8_t* in = packed.bytes.data();
    const uint8_t* end = in + packed.bytes.size();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + (y & 1) * width * 4;
        const uint8_t* above = y ? rows.data() + ((y - 1) & 1) * width * 4 : nullptr;
        if (!unpackRow(in, end, row, above, width))
            return false;
        take(y, row);
    }
    return in == end;
}

} // namespace engine
