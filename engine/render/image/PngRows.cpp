#include "engine/render/image/PngRows.h"

#include "engine/render/raster/PixelMath.h"
#include "engine/render/raster/Simd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(HUEMIND_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace engine::png {

namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The header chunk's body, or nullptr.
const uint8_t* headerOf(const uint8_t* data, std::size_t size) {
    if (size < 33 || be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return nullptr;
    return data + 16;
}

// Rows of `width` pixels of `bits` bits, each with its filter byte, `height` of them.
uint64_t rowsSize(uint64_t width, uint64_t height, uint64_t bits) {
    return width == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
}

uint64_t dataSize(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour, bool adam7) {
    static constexpr uint8_t kChannels[8] = {1, 4, 3, 1, 2, 4, 4, 4};
    // Past any header the checks let through; kept small enough that nothing overflows.
    constexpr uint32_t kLargest = 1u << 24;
    width = std::min(width, kLargest);
    height = std::min(height, kLargest);
    const uint64_t bits = uint64_t(kChannels[colour & 7]) * std::min<uint8_t>(depth, 16);
    if (!adam7)
        return rowsSize(width, height, bits);
    // Each of the seven passes takes every xstep-th pixel from x0 of every ystep-th row from y0.
    static constexpr uint8_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                              {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                              {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& [x0, y0, xstep, ystep] : kPasses) {
        const uint64_t w = width > x0 ? (width - x0 + xstep - 1) / xstep : 0;
        const uint64_t h = height > y0 ? (height - y0 + ystep - 1) / ystep : 0;
        total += rowsSize(w, h, bits);
    }
    return total;
}

} // namespace

uint64_t imageDataSize(const uint8_t* data, std::size_t size) {
    const uint8_t* header = headerOf(data, size);
    return header ? dataSize(be32(header), be32(header + 4), header[8], header[9], header[12] != 0)
                  : 0;
}

// Those buffers grow by doubling: the compressed data to under twice the file, the inflated data
// from the rows' size, which is exact but for an interlaced file (there up to twice it). Any
// more is data beyond what the header needs.
std::size_t wholeDecoderGrowth(const uint8_t* data, std::size_t size) {
    const uint64_t rows = imageDataSize(data, size);
    const uint8_t* header = headerOf(data, size);
    const bool adam7 = header && header[12] != 0;
    const uint64_t inflated = adam7 ? 2 * rows : rows + kMostExtraImageData;
    const uint64_t most = std::max<uint64_t>(2 * uint64_t(size) + 4096, inflated);
    return static_cast<std::size_t>(std::min<uint64_t>(most, SIZE_MAX));
}

void premultiplyRow(const uint8_t* in, uint8_t* out, std::size_t pixels) {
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

#if defined(HUEMIND_HAVE_ZLIB)

namespace {

struct Chunk {
    const uint8_t* data;
    uint32_t length;
};

// A file's header and image data chunks, read as far as they are sound.
struct Layout {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colour = 0;
    bool adam7 = false;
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
            layout.adam7 = body[12] != 0;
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

// The image data as one stream, inflated on demand. Raw deflate: the two-byte zlib header is
// checked here as the whole-image decoder checks it, and the trailing checksum is not computed,
// as that decoder does not check it either (it cost a tenth of the decode).
class ImageData {
public:
    explicit ImageData(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {
        // The header may be split over chunks (only a file made so does that), so that no file
        // reaches the whole-image decoder with its inflated size unchecked. Other compression
        // methods and preset dictionaries are that decoder's to refuse.
        uint8_t header[2];
        std::size_t got = 0;
        for (Chunk& chunk : chunks_)
            for (; got < 2 && chunk.length > 0; ++chunk.data, --chunk.length)
                header[got++] = chunk.data[0];
        if (got < 2)
            return;
        const uint8_t cmf = header[0], flg = header[1];
        if ((cmf & 15) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 32))
            return;
        open_ = inflateInit2(&z_, -15) == Z_OK;
    }
    ~ImageData() {
        if (open_)
            inflateEnd(&z_);
    }
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    bool open() const { return open_; }
    // Inflates up to `want` bytes and says how many: fewer when the stream ends, breaks or runs
    // out first.
    std::size_t fill(uint8_t* out, std::size_t want) {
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
        return want - z_.avail_out;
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
// broken, oversized when it inflates to more than its header needs, else the whole-image
// decoder's to decide. Inflated into nothing.
Outcome check(const Layout& layout) {
    ImageData stream(layout.idat);
    if (!stream.open())
        return Outcome::NotStreamed;
    const uint64_t most =
        dataSize(layout.width, layout.height, layout.depth, layout.colour, layout.adam7) +
        kMostExtraImageData;
    uint8_t discard[16384];
    for (uint64_t produced = 0;;) {
        const std::size_t got = stream.fill(discard, sizeof discard);
        produced += got;
        if (produced > most)
            return Outcome::Oversized;
        if (got < sizeof discard)
            break;
    }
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
        if (stream.fill(stored, stride + 1) != stride + 1)
            return failed();
        if (!unfilter(stored[0], stored + 1, above + 1, stride))
            return Outcome::NotStreamed;
        premultiplyRow(stored + 1, sink.row(y), static_cast<std::size_t>(width));
        sink.done(y);
        std::swap(stored, above);
    }
    // The rest of the stream must be sound too, as the whole-image decoder requires; a few bytes
    // beyond the image are allowed, as there, but not without end.
    uint8_t rest[4096];
    for (uint64_t extra = 0; !stream.ended();) {
        const std::size_t got = stream.fill(rest, sizeof rest);
        extra += got;
        if (extra > kMostExtraImageData)
            return Outcome::Oversized;
        if (got < sizeof rest && !stream.ended())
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
