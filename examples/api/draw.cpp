// A program that uses gmdrv as a library: it loads the driver into the
// simulated PC, draws a small picture through the typed API (one method per
// entry) and writes the screen as a PNG. draw.calls is the same picture as a
// call script, for gmhost.
//
//   draw OUT.png [native | dos [IMAGE]]
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <gmdrv/files.h>
#include <gmdrv/host.h>
#include <gmdrv/picture.h>

int main(int argc, char** argv) {
    const std::string backendName = argc > 2 ? argv[2] : "native";
    if (argc < 2 || argc > 4 || (backendName != "native" && backendName != "dos") ||
        (argc == 4 && backendName != "dos")) {
        std::fprintf(stderr, "usage: %s OUT.png [native | dos [IMAGE]]\n", argv[0]);
        return 2;
    }
    // The native build of the driver, or its DOS image under the emulator:
    // the image named, or else the installed package's (GMDRV_DOS_IMAGE
    // names another).
    std::string why;
    std::unique_ptr<gmdrv::Backend> backend = backendName == "native" ? gmdrv::makeNativeBackend()
                                              : argc == 4             ? gmdrv::makeDosBackend(argv[3], why)
                                                                      : gmdrv::makeDosBackend(why);
    if (!backend) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    try {
        gmdrv::Host pc(std::move(backend));
        // Loads the driver, takes its memory (tables for scale 1 only) and
        // switches the adapter to graphics.
        if (const gmdrv::OpenResult open = pc.openDisplay(1); open.error) {
            std::fprintf(stderr, "OpenDisplay failed with error %u\n", unsigned(open.error));
            return 1;
        }
        // World coordinates are device pixels: the window is the whole screen.
        pc.setWindow(0, 0, 719, 695);
        pc.fillRect(20, 20, 699, 675);
        pc.clearRect(24, 24, 695, 671);
        pc.strokeAt("gmdrv", 250, 130, 6);
        pc.oval(360, 360, 150, 150, gmdrv::Fill::Outline);  // a circle
        pc.oval(360, 360, 50, 50, gmdrv::Fill::Filled);
        pc.dashLine(120, 560, 600, 560);
        pc.wideLine(120, 600, 600, 600, 9, gmdrv::Band::RoundEnds);  // a band 9 pixels wide
        pc.textAt("Drawn through host/host.h", 260, 640);
        pc.invertRect(220, 70, 500, 150);  // the title white on black
        gmdrv::writeFile(argv[1], gmdrv::encodePng(gmdrv::screenPicture(pc.pc().adapter())));
        pc.closeDisplay();
    } catch (const std::exception& e) {  // HostError, FileError
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
