/*
 * Turns a script's text into the bytes of a call list in one pass over its lines. Each line goes
 * through the checker; directives set header fields, while a call appends a record and puts the
 * bytes behind its pointer arguments into HostData. The length of the records is known only after
 * the last line, so they first hold paragraph numbers counted from the start of the host data.
 * Once the loop ends, those words are moved by the data's paragraph in the file, and header,
 * records and data are joined.
 */
#include "host/call_list.h"

#include <vector>

#include "host/call_list_format.h"
#include "host/entries.h"
#include "host/script.h"

namespace host {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& b, unsigned v) { b.push_back(std::uint8_t(v)); }
void put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

unsigned resultCode(Result r) {
    switch (r) {
    case Result::Al: return gmcalls::kResultAl;
    case Result::Ax: return gmcalls::kResultAx;
    case Result::DxAx: return gmcalls::kResultDxAx;
    case Result::None: break;
    }
    return gmcalls::kResultNone;
}

// Out kinds other than a byte or an info block get a word cell.
unsigned outItem(Arg kind) {
    switch (kind) {
    case Arg::OutByte: return gmcalls::kItemOutByte;
    case Arg::OutInfo: return gmcalls::kItemOutInfo;
    default: return gmcalls::kItemOutWord;
    }
}

unsigned cellBytes(unsigned item) {
    return item == gmcalls::kItemOutByte ? 1 : item == gmcalls::kItemOutInfo ? 6 : 2;
}

// Host data as gmhost lays out its own: each piece from a paragraph
// boundary, zero-filled, in the order the calls pass them.
class HostData {
public:
    HostData() { place(Bytes(10, 0)); }  // the LoadBlock
    // Returns the piece's paragraph, counted from the start of the host data. The size is a
    // multiple of 16 on entry, so the division is exact: the LoadBlock's 10 bytes are padded to
    // 16, and the next piece gets paragraph 1.
    unsigned place(const Bytes& bytes) {
        const unsigned para = unsigned(data_.size() / 16);
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        data_.resize((data_.size() + 15) & ~std::size_t(15), 0);
        return para;
    }
    const Bytes& bytes() const { return data_; }

private:
    Bytes data_;
};

// The bytes a pointer argument stands for, as gmhost places them.
Bytes argumentBytes(const ScriptArg& arg, Arg kind) {
    switch (arg.form) {
    case ScriptArg::Form::String: {
        Bytes b;
        if (kind == Arg::Text) b.push_back(std::uint8_t(arg.text.size()));
        b.insert(b.end(), arg.text.begin(), arg.text.end());
        if (kind != Arg::Text) b.push_back(0);
        return b;
    }
    case ScriptArg::Form::Bytes: return arg.bytes.empty() ? Bytes(1, 0) : arg.bytes;
    case ScriptArg::Form::Words: {
        Bytes b;
        for (std::uint16_t w : arg.words) put16(b, w);
        return b.empty() ? Bytes(2, 0) : b;
    }
    default: return {};
    }
}

}  // namespace

std::string compileCallList(std::string_view name, std::string_view text) {
    unsigned flags = 0, magic = 0xA55A, dosFree = 0, mode = 0, page = 0, calls = 0;
    Bytes records;
    HostData data;
    std::vector<unsigned> dataRefs;  // offsets in records of paragraph numbers to move
    unsigned number = 0;
    ScriptLines lines(text, name);
    ScriptChecker checker(name);
    while (const std::optional<std::string_view> line = lines.next()) {
        const std::optional<ScriptStep> parsed = checker.step(*line, lines.number());
        if (!parsed) continue;
        const ScriptStep& step = *parsed;
        // Kept past the loop, so that the size error there can name the last step's line.
        number = step.line;
        const SourcePos where{name, number};
        if (const auto* d = std::get_if<Directive>(&step.what)) {
            switch (d->kind) {
            case Directive::Kind::Load: flags |= gmcalls::kHasLoad; magic = d->first; break;
            case Directive::Kind::DosFree: flags |= gmcalls::kHasDosFree; dosFree = d->first; break;
            case Directive::Kind::BiosMode:
                flags |= gmcalls::kHasBiosMode;
                mode = d->first;
                page = d->second;
                break;
            }
        }
        const auto* call = std::get_if<ScriptCall>(&step.what);
        // Directives end here, as they leave no record.
        if (!call) continue;
        if (number > 0xFFFF) throw ScriptError(where, "a call list holds scripts of up to 65535 lines");
        const EntryInfo& entry = kEntries[call->slot];
        ++calls;
        put16(records, number);
        put8(records, call->slot);
        put8(records, resultCode(entry.result));
        put8(records, unsigned(entry.name.size()));
        records.insert(records.end(), entry.name.begin(), entry.name.end());
        put8(records, unsigned(call->args.size()));
        for (std::size_t i = 0; i < call->args.size(); ++i) {
            const ScriptArg& arg = call->args[i];
            if (arg.form == ScriptArg::Form::Integer) {
                put8(records, gmcalls::kItemWord);
                put16(records, arg.value);
                continue;
            }
            unsigned item = gmcalls::kItemData;
            Bytes bytes;
            if (arg.form == ScriptArg::Form::Out) {
                item = outItem(entry.args[i]);
                bytes.assign(cellBytes(item), 0);
            } else {
                bytes = argumentBytes(arg, entry.args[i]);
            }
            put8(records, item);
            // Noted before the word is appended, so the offset is that of its low byte.
            dataRefs.push_back(unsigned(records.size()));
            put16(records, data.place(bytes));
        }
    }

    // The host data starts at the paragraph after the records.
    const unsigned dataPara = unsigned((gmcalls::kHeaderBytes + records.size() + 15) / 16);
    // Keeps every moved paragraph number within 16 bits; a number already cut to a word in the
    // loop also means a total that throws here.
    if (dataPara + data.bytes().size() / 16 > 0xFFFF)
        throw ScriptError({name, number}, "the script's data does not fit a call list (1 MB)");
    // With the data at paragraph 4, a stored 1 becomes 5.
    for (unsigned at : dataRefs) {
        const unsigned para = dataPara + (records[at] | records[at + 1] << 8);
        records[at] = std::uint8_t(para);
        records[at + 1] = std::uint8_t(para >> 8);
    }
    // The order and widths of these fields must add up to kHeaderBytes, which dataPara was
    // computed from.
    Bytes file(gmcalls::kMagic, gmcalls::kMagic + sizeof gmcalls::kMagic);
    put16(file, flags);
    put16(file, magic);
    put16(file, dosFree);
    put8(file, mode);
    put8(file, page);
    put16(file, calls);
    put16(file, dataPara);
    file.insert(file.end(), records.begin(), records.end());
    // Only pads, since dataPara was rounded up from this size.
    file.resize(std::size_t(dataPara) * 16, 0);
    file.insert(file.end(), data.bytes().begin(), data.bytes().end());
    return std::string(file.begin(), file.end());
}

}  // namespace host
