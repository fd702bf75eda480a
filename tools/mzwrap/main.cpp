// mzwrap: wraps the driver's flat load module in a DOS MZ executable header.
//
//   mzwrap MODULE RELOCS INFO OUT
//
// MODULE is the load module (code, constants and data from offset 0), RELOCS
// the little-endian offsets of the words that hold the driver's own segment,
// INFO two 32-bit words: the end of the load module and the end of the whole
// image with its uninitialised part. The header gives CS:IP 0000:0000.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

bool readFile(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

std::uint32_t le32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

int fail(const std::string& what) {
    std::cerr << "mzwrap: " << what << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: mzwrap MODULE RELOCS INFO OUT");
    Bytes module, relocs, info;
    if (!readFile(argv[1], module)) return fail(std::string("cannot read ") + argv[1]);
    if (!readFile(argv[2], relocs) || relocs.size() % 2) return fail(std::string("bad relocation list ") + argv[2]);
    if (!readFile(argv[3], info) || info.size() != 8) return fail(std::string("bad size record ") + argv[3]);

    const std::uint32_t loadEnd = le32(info, 0), imageEnd = le32(info, 4);
    if (loadEnd != module.size()) return fail("the load module's size does not match its recorded end");
    if (imageEnd < loadEnd || imageEnd > 0x10000) return fail("the image does not fit one 64 KB segment");

    const unsigned relocCount = unsigned(relocs.size() / 2);
    const unsigned headerBytes = (0x1C + 4 * relocCount + 15) & ~15u;
    const unsigned moduleParas = unsigned((module.size() + 15) / 16);
    const unsigned imageParas = (imageEnd + 15) / 16;
    const unsigned extraParas = imageParas - moduleParas;
    module.resize(moduleParas * 16, 0);

    Bytes header(headerBytes, 0);
    const std::uint32_t fileBytes = headerBytes + std::uint32_t(module.size());
    header[0] = 'M';
    header[1] = 'Z';
    put16(header, 0x02, fileBytes % 512);             // bytes in the last page
    put16(header, 0x04, (fileBytes + 511) / 512);     // pages
    put16(header, 0x06, relocCount);
    put16(header, 0x08, headerBytes / 16);            // header paragraphs
    put16(header, 0x0A, extraParas);                  // minimum extra paragraphs
    put16(header, 0x0C, extraParas);                  // maximum extra paragraphs
    put16(header, 0x0E, 0);                           // SS
    put16(header, 0x10, imageEnd & 0xFFFE);           // SP: the top of the image
    put16(header, 0x14, 0);                           // IP
    put16(header, 0x16, 0);                           // CS
    put16(header, 0x18, 0x1C);                        // relocation table
    for (unsigned i = 0; i < relocCount; ++i) {
        const unsigned at = relocs[2 * i] | relocs[2 * i + 1] << 8;
        if (at + 2 > module.size()) return fail("a relocation lies outside the load module");
        put16(header, 0x1C + 4 * i, at);              // offset
        put16(header, 0x1C + 4 * i + 2, 0);           // segment
    }

    std::ofstream out(argv[4], std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out.write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
    if (!out) return fail(std::string("cannot write ") + argv[4]);

    const std::string name(argv[4]);
    std::printf("%s: load module %zu bytes, uninitialised %u bytes, %u relocation(s); "
                "%u paragraphs with one spare\n",
                name.substr(name.find_last_of('/') + 1).c_str(), std::size_t(loadEnd),
                unsigned(imageEnd - loadEnd), relocCount, imageParas + 1);
    return 0;
}
