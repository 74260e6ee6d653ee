#pragma once

// Files into sessions and sessions into files, through the open and save
// dispatch of document input and output.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "edit/session.h"
#include "io/file_format.h"
#include "io/open_document.h"
#include "io/save_document.h"

namespace lumicel::io {

struct OpenedSession {
    FormatId format = FormatId::Unknown;
    std::vector<std::string> warnings;
    std::vector<std::string> losses;  // the warnings that tell of content dropped, approximated or cut
    bool needsSaveAs = false;
    bool incomplete = false;
    std::unique_ptr<edit::Session> session;
};

}  // namespace lumicel::io

namespace lumicel::edit {

// What opening into an existing session yields.
struct OpenedIntoSession {
    io::FormatId format = io::FormatId::Unknown;
    std::vector<std::string> warnings;
    bool needsSaveAs = false;
};

using SaveResult = std::variant<io::SavedDocument, std::string>;

// The session's path is the caller's path text, not normalised.
std::variant<io::OpenedSession, std::string> openSession(const std::filesystem::path& path,
                                                         const io::OpenOptions& options);
// On failure the session is left as it was.
std::variant<OpenedIntoSession, std::string> openIntoSession(Session& session, const std::filesystem::path& path,
                                                             const io::OpenOptions& options);
// Stores the selections and keeps the workbook's modification stamp (the
// caller's options are switched to that); path and flag stay.
SaveResult saveSession(Session& session, const std::filesystem::path& path, io::SaveOptions& options);
// Stores the selections; on success the session takes the path and is saved.
SaveResult saveSessionAs(Session& session, const std::filesystem::path& path, const io::SaveOptions& options);

}  // namespace lumicel::edit
