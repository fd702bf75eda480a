// The binary call list: a call script compiled by `gmhost compile` for
// gmrun, the DOS program that plays it on a real DOS. Plain constants only,
// so that both the native compiler and the 16-bit program include it.
//
// All words little-endian. The file holds:
//
//   header (kHeaderBytes)
//     +0   kMagic, 8 bytes
//     +8   u16 flags: kHasLoad (@load given), kHasDosFree, kHasBiosMode
//     +10  u16 hostMagic for the load (0A55Ah unless @load says otherwise)
//     +12  u16 free paragraphs of @dosfree
//     +14  u8 mode, u8 page of @biosmode
//     +16  u16 number of calls
//     +18  u16 paragraph of the file where the host data begins
//   calls, one record each, from kHeaderBytes on
//     u16 script line, u8 slot, u8 result (kResult...), u8 name length,
//     the entry's name, u8 argument items, then per item u8 kind
//     (kItem...) and u16 value: the word itself, or for a pointer or an
//     out cell the paragraph of the file where its bytes lie
//   host data, from a paragraph boundary: the LoadBlock's paragraph first,
//     then every string, byte list, word list and out cell in the order
//     the script passes them, each from a paragraph boundary, the gaps
//     zero: the layout that gmhost gives its own host memory.
#pragma once

namespace gmcalls {

inline constexpr char kMagic[8] = {'G', 'M', 'C', 'A', 'L', 'L', 'S', '1'};
inline constexpr unsigned kHeaderBytes = 20;

inline constexpr unsigned kHasLoad = 1;
inline constexpr unsigned kHasDosFree = 2;
inline constexpr unsigned kHasBiosMode = 4;

// How the result comes back, as the entry table says.
inline constexpr unsigned kResultNone = 0;
inline constexpr unsigned kResultAl = 1;
inline constexpr unsigned kResultAx = 2;
inline constexpr unsigned kResultDxAx = 3;

// One argument: a word pushed as it is, a far pointer to host data (pushed
// as its paragraph's segment, then offset 0), or an out cell (a pointer the
// same way, printed after the call: 1, 2 or 6 bytes, as the item's size).
inline constexpr unsigned kItemWord = 0;
inline constexpr unsigned kItemData = 1;
inline constexpr unsigned kItemOutByte = 2;
inline constexpr unsigned kItemOutWord = 3;
inline constexpr unsigned kItemOutInfo = 4;

inline constexpr unsigned kMaxItems = 9;
inline constexpr unsigned kMaxNameBytes = 31;

}  // namespace gmcalls
