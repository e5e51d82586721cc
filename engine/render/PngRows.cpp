#include "engine/render/detail/PngRows.h"

#include "engine/render/detail/PixelMath.h"
#include "engine/render/detail/Simd.h"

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

// The image data chunks of a file laid out as the streaming path takes it: a plain 8-bit RGBA
// header first, then only chunks that may be skipped, the image data, and the end chunk. Any
// other file goes to the whole-image decoder, which knows every form and every error.
bool layout(const uint8_t* data, std::size_t size, int& width, int& height,
            std::vector<Chunk>& idat) {
    std::size_t at = 8;
    bool first = true, ended = false;
    while (!ended) {
        if (size - at < 12)
            return false;
        const uint32_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        if (length > size - at - 12)
            return false;
        const uint8_t* body = data + at + 8;
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return false;
            const uint32_t w = be32(body), h = be32(body + 4);
            // Depth 8, RGBA, standard compression and filtering, not interlaced.
            if (w == 0 || h == 0 || body[8] != 8 || body[9] != 6 || body[10] != 0 ||
                body[11] != 0 || body[12] != 0)
                return false;
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            idat.push_back({body, length});
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!(type[0] & 0x20) || std::memcmp(type, "tRNS", 4) == 0) {
            return false; // a critical chunk (a palette, another header) or transparency
        }
        at += 12 + length;
    }
    return !idat.empty();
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

// Raw deflate: the two-byte zlib header is checked here as the whole-image decoder checks it,
// and the stream's trailing checksum is not computed, as that decoder does not check it either
// (it cost a tenth of the decode).
struct Inflater {
    z_stream z{};
    bool open = false;
    Inflater() { open = inflateInit2(&z, -15) == Z_OK; }
    ~Inflater() {
        if (open)
            inflateEnd(&z);
    }
};

} // namespace

Outcome decodeRows(const uint8_t* data, std::size_t size, const RowSink& sink) {
    int width = 0, height = 0;
    std::vector<Chunk> idat;
    if (size < 8 || !layout(data, size, width, height, idat))
        return Outcome::NotStreamed;
    if (!sink.begin(width, height))
        return Outcome::NotStreamed;
    // The header may straddle two chunks only in a file made to; the other decoder takes those.
    if (idat[0].length < 2)
        return Outcome::NotStreamed;
    const uint8_t cmf = idat[0].data[0], flg = idat[0].data[1];
    if ((cmf & 15) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 32))
        return Outcome::NotStreamed; // not deflate, a damaged header, or a preset dictionary
    idat[0].data += 2;
    idat[0].length -= 2;
    Inflater inflater;
    if (!inflater.open)
        return Outcome::NotStreamed;
    z_stream& z = inflater.z;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Two rows as stored, a filter byte and then the row's bytes: the one being decoded and the
    // one above it, already unfiltered (zeros above the first).
    std::vector<uint8_t> rows(2 * (stride + 1), 0);
    uint8_t* stored = rows.data();
    uint8_t* above = stored + stride + 1;
    std::size_t chunk = 0;
    int status = Z_OK;
    auto fill = [&](uint8_t* out, std::size_t want) {
        z.next_out = out;
        z.avail_out = static_cast<uInt>(want);
        while (z.avail_out > 0 && status == Z_OK) {
            if (z.avail_in == 0) {
                if (chunk == idat.size())
                    return false;
                z.next_in = const_cast<Bytef*>(idat[chunk].data);
                z.avail_in = idat[chunk].length;
                ++chunk;
                continue;
            }
            status = inflate(&z, Z_NO_FLUSH);
            if (status == Z_BUF_ERROR && z.avail_in == 0)
                status = Z_OK; // this chunk is used up: take the next
        }
        return z.avail_out == 0;
    };
    for (int y = 0; y < height; ++y) {
        if (!fill(stored, stride + 1))
            return Outcome::NotStreamed;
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
    for (std::size_t extra = 0; status == Z_OK; extra += sizeof rest) {
        if (extra >= kMostExtra || (!fill(rest, sizeof rest) && status == Z_OK))
            return Outcome::NotStreamed;
    }
    return status == Z_STREAM_END ? Outcome::Decoded : Outcome::NotStreamed;
}

#else

Outcome decodeRows(const uint8_t*, std::size_t, const RowSink&) {
    return Outcome::NotStreamed;
}

#endif

} // namespace engine::png
