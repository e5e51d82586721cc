#include "engine/render/image/PngRows.h"

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/Simd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(HUEMIND_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace engine::png {

#if defined(HUEMIND_HAVE_ZLIB)

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Chunk {
    const uint8_t* data;
    uint32_t length;
};

// A file's header and image data chunks, read as far as they are sound.
struct Layout {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colour = 0;
    // 8-bit RGBA, standard compression and filtering, not interlaced, and besides the image data
    // only chunks that may be skipped: the form the streaming path takes. Any other file goes to
    // the whole-image decoder, which knows every form and every error.
    bool streamable = false;
    std::vector<Chunk> idat;
};

// False when the header is not first, a chunk runs past the end, the end chunk is missing or
// there is no image data.
bool readLayout(const uint8_t* data, std::size_t size, Layout& layout) {
    std::size_t at = 8;
    bool first = true, plain = true;
    for (;;) {
        if (size - at < 8)
            return false;
        const uint32_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        if (!first && std::memcmp(type, "IEND", 4) == 0)
            break; // the whole-image decoder stops here too, whatever the chunk says of itself
        if (size - at < 12 || length > size - at - 12)
            return false;
        const uint8_t* body = data + at + 8;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return false;
            layout.width = be32(body);
            layout.height = be32(body + 4);
            layout.depth = body[8];
            layout.colour = body[9];
            plain = layout.width > 0 && layout.height > 0 && layout.depth == 8 &&
                    layout.colour == 6 && body[10] == 0 && body[11] == 0 && body[12] == 0;
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            layout.idat.push_back({body, length});
        } else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0) {
            plain = false; // a critical chunk (a palette, another header) or transparency
        }
        at += 12 + length;
    }
    layout.streamable = plain;
    return !layout.idat.empty();
}

// The Paeth filter along a row after its first pixel: each pixel depends on the one before, so
// a pixel's four channels go at once (16-bit lanes) where vectors are at hand.
void unpaeth(uint8_t* x, const uint8_t* prior, std::size_t n) {
#ifdef HUEMIND_PIXEL_VECTORS
    using Bytes4 = uint8_t __attribute__((vector_size(4)));
    using Lanes = int16_t __attribute__((vector_size(8)));
    auto load = [](const uint8_t* p) {
        Bytes4 v;
        std::memcpy(&v, p, 4);
        return __builtin_convertvector(v, Lanes);
    };
    // Comparisons give lanes of all ones or zeros.
    auto select = [](Lanes mask, Lanes yes, Lanes no) { return (yes & mask) | (no & ~mask); };
    auto magnitude = [&](Lanes v) { return select(v < 0, -v, v); };
    Lanes a = load(x), c = load(prior);
    for (std::size_t i = 4; i < n; i += 4) {
        const Lanes b = load(prior + i);
        const Lanes pa = magnitude(b - c), pb = magnitude(a - c), pc = magnitude(a + b - c - c);
        const Lanes predicted = select((pa <= pb) & (pa <= pc), a, select(pb <= pc, b, c));
        a = (load(x + i) + predicted) & 255;
        const Bytes4 out = __builtin_convertvector(a, Bytes4);
        std::memcpy(x + i, &out, 4);
        c = b;
    }
#else
    for (std::size_t i = 4; i < n; ++i) {
        const int a = x[i - 4], b = prior[i], c = prior[i - 4];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - c - c);
        const int predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
        x[i] = static_cast<uint8_t>(x[i] + predicted);
    }
#endif
}

// Undoes the row's filter in place (`prior` is the row above, unfiltered; zeros for the first).
bool unfilter(uint8_t filter, uint8_t* x, const uint8_t* prior, std::size_t n) {
    constexpr std::size_t bpp = 4;
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (std::size_t i = bpp; i < n; ++i)
            x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            x[i] = static_cast<uint8_t>(x[i] + prior[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < bpp; ++i)
            x[i] = static_cast<uint8_t>(x[i] + (prior[i] >> 1));
        for (std::size_t i = bpp; i < n; ++i)
            x[i] = static_cast<uint8_t>(x[i] + ((x[i - bpp] + prior[i]) >> 1));
        return true;
    case 4:
        for (std::size_t i = 0; i < bpp; ++i)
            x[i] = static_cast<uint8_t>(x[i] + prior[i]); // paeth(0, b, 0) is b
        unpaeth(x, prior, n);
        return true;
    default:
        return false;
    }
}

void premultiply(const uint8_t* in, uint8_t* out, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels * 4; i += 4) {
        const uint32_t a = in[i + 3];
        if (a == 255) { // most pixels of a picture are opaque or clear: no arithmetic there
            std::memcpy(out + i, in + i, 4);
            continue;
        }
        if (a == 0) {
            std::memset(out + i, 0, 4);
            continue;
        }
        out[i + 0] = static_cast<uint8_t>(pixel::div255(in[i + 0] * a));
        out[i + 1] = static_cast<uint8_t>(pixel::div255(in[i + 1] * a));
        out[i + 2] = static_cast<uint8_t>(pixel::div255(in[i + 2] * a));
        out[i + 3] = static_cast<uint8_t>(a);
    }
}

// The image data as one stream, inflated on demand. Raw deflate: the two-byte zlib header is
// checked here as the whole-image decoder checks it, and the trailing checksum is not computed,
// as that decoder does not check it either (it cost a tenth of the decode).
class ImageData {
public:
    explicit ImageData(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {
        // A header split over two chunks comes only from a file made so: the other decoder
        // takes those, as it takes other compression methods and preset dictionaries.
        Chunk& first = chunks_.front();
        if (first.length < 2)
            return;
        const uint8_t cmf = first.data[0], flg = first.data[1];
        if ((cmf & 15) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 32))
            return;
        first.data += 2;
        first.length -= 2;
        open_ = inflateInit2(&z_, -15) == Z_OK;
    }
    ~ImageData() {
        if (open_)
            inflateEnd(&z_);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    bool open() const { return open_; }
    // Inflates exactly `want` bytes; false when the stream ends, breaks or runs out first.
    bool fill(uint8_t* out, std::size_t want) {
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(want);
        while (z_.avail_out > 0 && status_ == Z_OK) {
            if (z_.avail_in == 0) {
                if (next_ == chunks_.size())
                    return false;
                z_.next_in = const_cast<Bytef*>(chunks_[next_].data);
                z_.avail_in = chunks_[next_].length;
                ++next_;
                continue;
            }
            status_ = inflate(&z_, Z_NO_FLUSH);
            if (status_ == Z_BUF_ERROR && z_.avail_in == 0)
                status_ = Z_OK; // this chunk is used up: take the next
        }
        return z_.avail_out == 0;
    }
    bool ended() const { return status_ == Z_STREAM_END; }
    // The compressed bytes break the format (codes no encoder writes): the whole-image decoder
    // would take some of them and copy bytes it never wrote into the picture.
    bool broken() const { return status_ == Z_DATA_ERROR; }

private:
    std::vector<Chunk> chunks_;
    std::size_t next_ = 0;
    z_stream z_{};
    bool open_ = false;
    int status_ = Z_OK;
};

// What becomes of a file the streaming path does not take: damaged when its image data is
// broken, else the whole-image decoder's to decide. Inflated into nothing, up to about what its
// rows can hold (beyond that the other decoder fails it anyway).
Outcome check(const Layout& layout) {
    ImageData stream(layout.idat);
    if (!stream.open())
        return Outcome::NotStreamed;
    static constexpr uint8_t kChannels[8] = {1, 4, 3, 1, 2, 4, 4, 4};
    const uint64_t rowBytes =
        (uint64_t(layout.width) * kChannels[layout.colour & 7] * std::max<int>(layout.depth, 8) +
         7) /
            8 +
        1;
    const uint64_t most = 2 * rowBytes * layout.height + (1u << 20);
    uint8_t discard[16384];
    for (uint64_t produced = 0; produced < most; produced += sizeof discard)
        if (!stream.fill(discard, sizeof discard))
            break;
    return stream.broken() ? Outcome::Damaged : Outcome::NotStreamed;
}

} // namespace

Outcome decodeRows(const uint8_t* data, std::size_t size, const RowSink& sink) {
    Layout layout;
    if (size < 8 || !readLayout(data, size, layout))
        return Outcome::NotStreamed;
    if (!layout.streamable)
        return check(layout);
    ImageData stream(std::move(layout.idat));
    if (!stream.open())
        return Outcome::NotStreamed;
    const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
    if (!sink.begin(width, height))
        return Outcome::NotStreamed;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Two rows as stored, a filter byte and then the row's bytes: the one being decoded and the
    // one above it, already unfiltered (zeros above the first).
    std::vector<uint8_t> rows(2 * (stride + 1), 0);
    uint8_t* stored = rows.data();
    uint8_t* above = stored + stride + 1;
    auto failed = [&] { return stream.broken() ? Outcome::Damaged : Outcome::NotStreamed; };
    for (int y = 0; y < height; ++y) {
        if (!stream.fill(stored, stride + 1))
            return failed();
        if (!unfilter(stored[0], stored + 1, above + 1, stride))
            return Outcome::NotStreamed;
        premultiply(stored + 1, sink.row(y), static_cast<std::size_t>(width));
        sink.done(y);
        std::swap(stored, above);
    }
    // The rest of the stream must be sound too, as the whole-image decoder requires; bytes
    // beyond the image are allowed, as there, but not without end.
    constexpr std::size_t kMostExtra = std::size_t(1) << 20;
    uint8_t rest[4096];
    for (std::size_t extra = 0; !stream.ended(); extra += sizeof rest) {
        if (extra >= kMostExtra)
            return Outcome::NotStreamed;
        if (!stream.fill(rest, sizeof rest) && !stream.ended())
            return failed();
    }
    return Outcome::Decoded;
}

#else

Outcome decodeRows(const uint8_t*, std::size_t, const RowSink&) {
    return Outcome::NotStreamed;
}

#endif

} // namespace engine::png
