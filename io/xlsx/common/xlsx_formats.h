#pragma once

// The XLSX reader and writer plugged into the io layer's table of formats,
// which cannot depend on them itself.

namespace lumicel::io::xlsx {

// Fills the XLSX slots of io::exchangeFormats(); the program calls it first,
// since the io layer cannot reach this one.
void installXlsxFormats();

}  // namespace lumicel::io::xlsx
