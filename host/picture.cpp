/*
 * Turns the adapter's screen into a Picture and moves pictures to and from binary PBM, where eight
 * pixels share a byte. encodePbm and decodePbm follow the same row size and bit order, the
 * leftmost pixel in the highest bit. PbmHeader steps through the text part of such a file, and
 * decodePbm takes the pixels from where it stops. vramBytes copies display memory unconverted.
 */
#include "host/picture.h"

#include <cctype>
#include <optional>

namespace host {

namespace {

// Rounds up, as a row starts on a new byte: 9 pixels take 2 bytes, 720 take 90.
std::size_t rowBytes(unsigned width) { return (std::size_t(width) + 7) / 8; }

// Reads the header fields of a PBM: white space and # comments between them.
class PbmHeader {
public:
    explicit PbmHeader(std::string_view data) : d_(data) {}

    void skipSpace() {
        while (i_ < d_.size()) {
            if (d_[i_] == '#') {
                while (i_ < d_.size() && d_[i_] != '\n') ++i_;
            } else if (std::isspace(static_cast<unsigned char>(d_[i_]))) {
                ++i_;
            } else {
                return;
            }
        }
    }

    std::optional<unsigned> number() {
        skipSpace();
        std::size_t start = i_;
        unsigned long value = 0;
        // The limit is tested before each digit, so value stays at 10000009 or below and cannot
        // overflow. A 0 gets through and is left to decodePbm.
        while (i_ < d_.size() && std::isdigit(static_cast<unsigned char>(d_[i_])) &&
               value <= 1000000)
            value = value * 10 + unsigned(d_[i_++] - '0');
        if (i_ == start || value > 1000000) return std::nullopt;
        return unsigned(value);
    }

    std::size_t pos() const { return i_; }
    void advance() { ++i_; }
    bool atSpace() const {
        return i_ < d_.size() && std::isspace(static_cast<unsigned char>(d_[i_]));
    }

private:
    std::string_view d_;
    std::size_t i_ = 0;
};

}  // namespace

Picture screenPicture(const sim::Adapter& adapter) {
    Picture p{kScreenWidth, kScreenHeight, std::vector<std::uint8_t>(kScreenWidth * kScreenHeight)};
    for (unsigned y = 0; y < kScreenHeight; ++y)
        for (unsigned x = 0; x < kScreenWidth; ++x)
            p.bits[std::size_t(y) * kScreenWidth + x] = adapter.pixel(x, y) ? 1 : 0;
    return p;
}

std::string encodePbm(const Picture& picture) {
    std::string out = "P4\n" + std::to_string(picture.width) + " " +
                      std::to_string(picture.height) + "\n";
    const std::size_t stride = rowBytes(picture.width);
    const std::size_t start = out.size();
    // Starts with unlit pixels and zero padding, so the loop only sets bits: pixel 10 of a row is
    // bit 0x20 of its second byte.
    out.resize(start + stride * picture.height, '\0');
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (picture.at(x, y))
                out[start + y * stride + x / 8] |= char(0x80 >> (x % 8));
    return out;
}

Picture decodePbm(std::string_view data) {
    if (!data.starts_with("P4")) throw FileError("not a binary PBM: it does not start with P4");
    PbmHeader header(data.substr(2));
    if (!header.atSpace()) throw FileError("not a binary PBM: no white space after P4");
    std::optional<unsigned> width = header.number();
    std::optional<unsigned> height = header.number();
    if (!width || !height || *width == 0 || *height == 0)
        throw FileError("not a binary PBM: width and height missing or out of range");
    if (!header.atSpace())
        throw FileError("not a binary PBM: no white space between the header and the pixels");
    // Skips exactly one byte, because the first pixel byte may itself look like white space or a
    // #.
    header.advance();
    // pos() counts from behind the P4, hence the 2.
    const std::string_view pixels = data.substr(2 + header.pos());
    const std::size_t stride = rowBytes(*width);
    // Tested before the bits are allocated: a short file with a huge header would otherwise ask
    // for up to 10^12 bytes.
    if (pixels.size() != stride * *height)
        throw FileError("binary PBM of " + std::to_string(*width) + "x" + std::to_string(*height) +
                        " needs " + std::to_string(stride * *height) + " bytes of pixels, has " +
                        std::to_string(pixels.size()));
    Picture p{*width, *height, std::vector<std::uint8_t>(std::size_t(*width) * *height)};
    for (unsigned y = 0; y < *height; ++y)
        for (unsigned x = 0; x < *width; ++x)
            p.bits[std::size_t(y) * *width + x] =
                (static_cast<unsigned char>(pixels[y * stride + x / 8]) >> (7 - x % 8)) & 1;
    return p;
}

Picture readPbm(const std::string& path) {
    // Outside the try, so a failure of readFile passes on unchanged; only decoding errors gain the
    // path.
    const std::string data = readFile(path);
    try {
        return decodePbm(data);
    } catch (const FileError& e) {
        throw FileError(path + ": " + e.what());
    }
}

std::string vramBytes(const sim::Adapter& adapter) {
    const auto* bytes = reinterpret_cast<const char*>(adapter.vram());
    // The length is given, so zero bytes do not end the copy.
    return std::string(bytes, sim::Adapter::kDisplayBytes);
}

}  // namespace host
