#pragma once

// A comments part into the sheet's notes, keyed by cell address.

#include "core/json.h"
#include "io/package/xml_document.h"

namespace lumicel::io::xlsx {

// An Object of note objects; empty when the part holds no usable note.
core::Json readCommentsPart(const xml::Node& root);

}  // namespace lumicel::io::xlsx
