/*
 * Switches the adapter by port writes in a fixed order, the picture held off while the CRT
 * controller is reprogrammed. GraphicsMode stores the BIOS mode and page in the driver's state,
 * and TextMode reads them back, so it has to follow a GraphicsMode.
 */
#include "adapter/mode.h"

#include "adapter/frame_buffer.h"

namespace gm {

namespace {

void programCrtc(Driver& d, const CrtcSetting& setting) {
    for (u8 i = 0; i < 13; ++i) {
        d.io.portOut(kPortCrtIndex, i);
        d.io.portOut(kPortCrtData, setting.value[i]);
    }
}

constexpr u16 kTextSegment = 0xB000;
constexpr u16 kBlankCell = 0x0720;  // a space, attribute 07h
constexpr u8 kBiosMonochrome = 7;

}  // namespace

void GraphicsMode(Driver& d) {
    BiosVideoMode bios = d.io.biosGetMode();
    d.st.biosMode = bios.mode;
    d.st.biosPage = bios.page;
    d.io.portOut(kPortMode, kModeGraphicsOff);
    d.io.portOut(kPortControl, 0x0F);
    d.io.portOut(kPortBank, kBank1);
    programCrtc(d, graphicsCRTC);
    d.io.portOut(kPortBank, kBank0);
    // 0x8000 words fill the whole 64 KB window, so each bank needs its own fill.
    d.io.farFillWords({0, kWindowSegment}, 0x8000, 0);
    d.io.portOut(kPortBank, kBank1);
    d.io.farFillWords({0, kWindowSegment}, 0x8000, 0);
}

void DisplayOn(Driver& d) { d.io.portOut(kPortMode, kModeGraphicsOn); }

void TextMode(Driver& d) {
    d.io.portOut(kPortMode, kModeGraphicsOff);
    d.io.portOut(kPortBank, kBankText);
    // In mode 7 biosSetMode below sets up monochrome text itself; for other modes the text screen
    // is programmed here first.
    if (d.st.biosMode != kBiosMonochrome) {
        d.io.farFillWords({0, kTextSegment}, 0x800, kBlankCell);
        d.io.portOut(kPortMode, kModeTextOff);
        programCrtc(d, textCRTC);
        d.io.portOut(kPortMode, kModeTextOn);
        d.io.portOut(kPortControl, 0x00);
    }
    d.io.biosSetMode(d.st.biosMode);
    d.io.biosSetPage(d.st.biosPage);
    d.io.biosSetCursor(d.st.biosPage, 0, 0);
}

}  // namespace gm
