/*
 * Moves documents between the io dispatch and a Session. The two open functions read the file
 * first and return the dispatch's message before a session is built or changed, so the failure
 * path has nothing to undo. The two save functions write the selections into their sheets before
 * saving, because the writer is handed the workbook and not the session.
 */
#include "edit/session_io.h"

#include "core/paths.h"

namespace lumicel::edit {

std::variant<io::OpenedSession, std::string> openSession(const std::filesystem::path& path,
                                                         const io::OpenOptions& options) {
    io::OpenResult opened = io::openDocument(path, options);
    if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
    auto& document = std::get<io::OpenedDocument>(opened);
    io::OpenedSession result;
    result.format = document.format;
    result.warnings = std::move(document.warnings);
    result.losses = std::move(document.losses);
    result.needsSaveAs = document.needsSaveAs;
    result.incomplete = document.incomplete;
    // The constructor gets the path text as the caller gave it, so "./rel.lumicel" stays relative
    // in the session.
    result.session = std::make_unique<Session>(std::move(document.workbook), core::pathToUtf8(path));
    return result;
}

std::variant<OpenedIntoSession, std::string> openIntoSession(Session& session, const std::filesystem::path& path,
                                                             const io::OpenOptions& options) {
    io::OpenResult opened = io::openDocument(path, options);
    if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
    auto& document = std::get<io::OpenedDocument>(opened);
    session.replaceDocument(std::move(document.workbook), core::pathToUtf8(path));
    return OpenedIntoSession{document.format, std::move(document.warnings), document.needsSaveAs};
}

SaveResult saveSession(Session& session, const std::filesystem::path& path, io::SaveOptions& options) {
    session.storeSelections();
    options.native.stampModified = false;
    return io::saveDocument(session.workbook(), path, options);
}

SaveResult saveSessionAs(Session& session, const std::filesystem::path& path, const io::SaveOptions& options) {
    session.storeSelections();
    SaveResult result = io::saveDocument(session.workbook(), path, options);
    // The string alternative means the save failed, and then path and modified flag stay as they
    // were.
    if (std::holds_alternative<io::SavedDocument>(result)) session.markSaved(core::pathToUtf8(path));
    return result;
}

}  // namespace lumicel::edit
