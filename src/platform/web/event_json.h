// The body of an event POST, read into a BrowserEvent.
#pragma once

#include <optional>
#include <string_view>

#include "platform/web/event_queue.h"

namespace corvane::web {

// The object the client script sends:
//   {"doc":"..","node":N,"type":"click","button":B,"keyCode":K,"shift":b,
//    "ctrl":b,"alt":b,"x":X,"y":Y,"related":N|null,"values":{"<nid>":"..",...},"seq":S}
// "type" is required (lower-case letters); the rest default to empty, 0 or
// false. Nothing for a body that is not strict JSON of this shape.
std::optional<BrowserEvent> parseBrowserEvent(std::string_view body);

}  // namespace corvane::web
