// The record of port writes and service calls, kept only while switched on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct TraceEvent {
    enum Kind : std::uint8_t { Port, Service } kind;
    std::uint16_t a;  // port, or interrupt number
    std::uint8_t b;   // value, or function number
    bool operator==(const TraceEvent&) const = default;
};

class Trace {
public:
    void enable(bool on) { on_ = on; }
    bool enabled() const { return on_; }
    void port(std::uint16_t port, std::uint8_t value) {
        if (on_) events_.push_back({TraceEvent::Port, port, value});
    }
    void service(std::uint8_t interrupt, std::uint8_t function) {
        if (on_) events_.push_back({TraceEvent::Service, interrupt, function});
    }
    const std::vector<TraceEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // One line per event: "out 39a 7f" or "int 21 48".
    std::string text() const;

private:
    bool on_ = false;
    std::vector<TraceEvent> events_;
};

}  // namespace sim
