/*
 * Pins down how a native document is read into a workbook and written back, using small JSON texts
 * built in place. A text goes through workbookFromText, with its structural checks, or is parsed
 * first and handed to workbookFromJson, which skips them; the tests then look at the workbook, at
 * its written form or at the refusal. A result holds a workbook at index 0 or a message at index
 * 1, and the helpers at the top unpack either side. Messages are compared whole, so a change of
 * wording, of the order of the checks or of a reported column fails here.
 */
#include "io/native_document.h"
#include "io/native_json_error.h"

#include <gtest/gtest.h>


namespace lumicel::io {
namespace {

// A text that does not parse marks the test as failed but lets it run on with a default Json. The
// message is fetched only when the expectation fails, so std::get<1> is not reached on a good
// parse.
core::Json parseJson(std::string_view text) {
    auto parsed = core::Json::parse(text);
    EXPECT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
    return parsed.index() == 0 ? std::get<0>(parsed) : core::Json();
}

// An accepted document gives a placeholder instead of throwing, so a refusal that did not happen
// shows up as an ordinary mismatch.
std::string messageOf(const std::variant<model::Workbook, std::string>& result) {
    return result.index() == 1 ? std::get<1>(result) : "<workbook>";
}

// Throws on a refusal, which ends the test with the reader's message. The reference points into
// `result`, so the caller must keep the result alive while using it.
const model::Workbook& workbookOf(const std::variant<model::Workbook, std::string>& result) {
    if (result.index() != 0) throw std::runtime_error("expected a workbook: " + std::get<1>(result));
    return std::get<0>(result);
}

// Keys come in the order in which the object iterates, which lets tests compare the order of
// members and not just their presence.
std::vector<std::string> keysOf(const core::Json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.asObject()) keys.push_back(member.first);
    return keys;
}

std::vector<std::string> sheetIds(const model::Workbook& workbook) {
    std::vector<std::string> ids;
    for (const auto& sheet : workbook.ownedSheets) ids.push_back(sheet->id);
    return ids;
}

// Has no version, and starts with the brace that the version test cuts off to put a member in
// front.
const std::string kMinimal = R"({"sheets": [{"id": "s1", "name": "Hoja1", "cells": {}}]})";

TEST(NativeDocument, MinimalDocumentReadsWithDefaults) {
    const auto result = workbookFromText(kMinimal);
    const model::Workbook& workbook = workbookOf(result);
    EXPECT_EQ(workbook.name, "Libro1.xlsx");
    EXPECT_EQ(workbook.locale, "es-ES");
    EXPECT_FALSE(workbook.createdAt.empty());
    // With neither timestamp in the text, the modification time takes the creation time, so the
    // two must be equal and not merely close.
    EXPECT_EQ(workbook.modifiedAt, workbook.createdAt);
    EXPECT_EQ(workbook.charts.dump(-1), "[]");
    EXPECT_EQ(workbook.definedNames.dump(-1), "{}");
    EXPECT_EQ(workbook.activeSheetId, "s1");
    ASSERT_EQ(workbook.ownedSheets.size(), 1u);
    // The workbook has been moved into the result by now; its sheet must still point at the bus
    // that this workbook owns.
    EXPECT_EQ(workbook.ownedSheets[0]->bus, workbook.bus.get());
    // Members the text lacked are written too, in this fixed order, with the active sheet last.
    EXPECT_EQ(keysOf(workbookToJson(workbook)),
              (std::vector<std::string>{"version", "app", "locale", "name", "createdAt", "modifiedAt", "sheets",
                                        "charts", "definedNames", "activeSheetId"}));
}

// The text reader wants a whole number, while workbookFromJson refuses only what is greater than
// 1. So 1.5 is "missing" for the first and "newer" for the second, and a quoted 1 or a null is
// refused by the first and accepted by the second.
TEST(NativeDocument, VersionChecksOfBothReaders) {
    struct Case {
        std::string version;
        std::string fromText;  // empty: accepted
        std::string fromJson;
    };
    const std::string missing = "Falta \"version\" numérica";
    const std::string newer(kNewerVersionMessage);
    const std::vector<Case> cases = {
        {"2", newer, newer}, {"1.5", missing, newer}, {"\"1\"", missing, ""}, {"0", "", ""},
        {"1", "", ""},       {"null", missing, ""},
    };
    for (const Case& c : cases) {
        // Dropping the first character of kMinimal removes its brace, so "2" gives {"version": 2,
        // "sheets": [...]}.
        const std::string text = R"({"version": )" + c.version + ", " + kMinimal.substr(1);
        const auto fromText = workbookFromText(text);
        const auto fromJson = workbookFromJson(parseJson(text));
        EXPECT_EQ(fromText.index() == 1 ? std::get<1>(fromText) : "", c.fromText) << c.version;
        EXPECT_EQ(fromJson.index() == 1 ? std::get<1>(fromJson) : "", c.fromJson) << c.version;
    }
    // Leaving the version out is accepted by the text reader, although an explicit null is not.
    EXPECT_EQ(workbookFromText(kMinimal).index(), 0u);
}

TEST(NativeDocument, StructuralCheckMessagesInOrder) {
    // Sheets are numbered from 0 in the messages, so the second sheet is "La hoja 1". An array in
    // place of a sheet passes the object check and fails at its id, and an empty id counts as
    // none. A non-empty array as cells has a message of its own, apart from the one for missing
    // cells or another type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[]", "El libro no es un objeto JSON"},
        {R"({"version": 1})", "\"sheets\" debe ser un array no vacío"},
        {R"({"sheets": []})", "\"sheets\" debe ser un array no vacío"},
        {R"({"sheets": {}})", "\"sheets\" debe ser un array no vacío"},
        {R"({"sheets": [3]})", "La hoja 0 no es un objeto"},
        {R"({"sheets": [[]]})", "La hoja 0 no tiene \"id\""},
        {R"({"sheets": [{"name": "a", "cells": {}}]})", "La hoja 0 no tiene \"id\""},
        {R"({"sheets": [{"id": "", "name": "a", "cells": {}}]})", "La hoja 0 no tiene \"id\""},
        {R"({"sheets": [{"id": "s1", "name": "a", "cells": {}}, {"id": "s2", "cells": {}}]})",
         "La hoja 1 no tiene \"name\""},
        {R"({"sheets": [{"id": "s1", "name": "a", "cells": [1]}]})",
         "\"cells\" de la hoja 0 debe ser un objeto dirección → celda"},
        {R"({"sheets": [{"id": "s1", "name": "a"}]})", "La hoja 0 no tiene \"cells\" (objeto)"},
        {R"({"sheets": [{"id": "s1", "name": "a", "cells": "x"}]})", "La hoja 0 no tiene \"cells\" (objeto)"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(messageOf(workbookFromText(text)), message) << text;
    // An empty array is the one array accepted as cells: it reads as a sheet without cells.
    const auto emptyCells = workbookFromText(R"({"sheets": [{"id": "s1", "name": "a", "cells": []}]})");
    EXPECT_TRUE(workbookOf(emptyCells).ownedSheets[0]->cells.empty());
}

TEST(NativeDocument, ParserMessageIsSaidInSpanishWithItsPlace) {
    // Lines and columns count from 1, and a line break restarts the column. The place is where the
    // parser gave up, which is not the same spot for each kind of error: a bad literal is placed
    // at its first letter (column 7 for tru), an unclosed string just after its opening quote, and
    // invalid UTF-8 after the closing quote, since the stray byte sits at column 8 and the message
    // says 10. The 600 nested brackets are refused at column 514, before the innermost is reached.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"sheets\": [}", "línea 1, columna 13: valor no válido"},
        {"", "línea 1, columna 1: el texto termina antes de tiempo"},
        {"{}\n x", "línea 2, columna 2: hay más texto después del valor JSON"},
        {"{\"a\": tru}", "línea 1, columna 7: literal no válido"},
        {"{\"a\": 1.}", "línea 1, columna 9: número no válido"},
        {"{\"a\": \"x", "línea 1, columna 8: cadena sin cerrar"},
        {"{\"a\": \"\xC3\"}", "línea 1, columna 10: la cadena no es UTF-8 válido"},
        {"{\"a\": \"\t\"}", "línea 1, columna 8: carácter de control en una cadena"},
        {"{\"a\": \"\\q\"}", "línea 1, columna 10: secuencia de escape no válida"},
        {"{\"a\": \"\\u12G4\"}", "línea 1, columna 13: escape \\u no válido"},
        {"{\"a\": \"\\u12", "línea 1, columna 10: escape \\u incompleto"},
        {"{\"a\": 1", "línea 1, columna 8: objeto sin cerrar"},
        {"{\"a\": 1 2}", "línea 1, columna 9: se esperaba ',' o '}'"},
        {"{\"a\": [1", "línea 1, columna 9: array sin cerrar"},
        {"{\"a\": [1 2]}", "línea 1, columna 10: se esperaba ',' o ']'"},
        {"{a: 1}", "línea 1, columna 2: se esperaba una clave entre comillas"},
        {"{\"a\" 1}", "línea 1, columna 6: se esperaba ':'"},
        {std::string(600, '[') + std::string(600, ']'), "línea 1, columna 514: anidamiento demasiado profundo"},
    };
    for (const auto& [text, place] : cases)
        EXPECT_EQ(messageOf(workbookFromText(text)), "El libro no es un JSON válido: " + place) << text;
}

// Only workbookFromJson lets an empty sheet list through. The workbook then has no active sheet
// and is written with a null one, and the text reader refuses that text again.
TEST(NativeDocument, WorkbookWithoutSheets) {
    const auto result = workbookFromJson(parseJson(R"({"sheets": []})"));
    const model::Workbook& workbook = workbookOf(result);
    EXPECT_TRUE(workbook.ownedSheets.empty());
    EXPECT_FALSE(workbook.activeSheetId);
    const std::string text = workbookToText(workbook, -1);
    EXPECT_NE(text.find("\"sheets\":[]"), std::string::npos);
    EXPECT_NE(text.find("\"activeSheetId\":null"), std::string::npos);
    EXPECT_EQ(messageOf(workbookFromText(text)), "\"sheets\" debe ser un array no vacío");
}

TEST(NativeDocument, UnknownMembersAndAppName) {
    // Member names are case-sensitive: "Version" with 3 is an unknown member, so it does not
    // trigger the newer-version refusal.
    const auto result = workbookFromText(R"({"x": 1, "app": "otra", "sheets": [{"id": "s1", "name": "a", "cells": {}}],)"
                                         R"( "Version": 3, "z": {"k": null}})");
    const model::Workbook& workbook = workbookOf(result);
    EXPECT_EQ(workbook.extra.dump(-1), R"({"x":1,"Version":3,"z":{"k":null}})");
    const core::Json written = workbookToJson(workbook);
    // The app name of the source is not kept: the writer puts its own, and "otra" does not land
    // among the unknown members either.
    EXPECT_EQ(written.get("app").asString(), "lumicel-excel");
    const std::vector<std::string> keys = keysOf(written);
    // Unknown members follow the known ones, in the order in which they were read.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()), (std::vector<std::string>{"x", "Version", "z"}));
}

TEST(NativeDocument, SheetIdsAreMadeUnique) {
    // The temporary result lives until the end of the return expression, and sheetIds copies the
    // ids out of it before that.
    const auto ids = [](const std::string& sheets) {
        return sheetIds(workbookOf(workbookFromJson(parseJson(R"({"sheets": )" + sheets + "}"))));
    };
    // The first holder of an id keeps it, and a repeat takes the number after the highest in use:
    // with s1 and s5 present, the second s1 becomes s6. Ids such as "a" carry no number, so
    // counting starts at s1. Later sheets count as well: a sheet without id placed before s3
    // becomes s4.
    EXPECT_EQ(ids(R"([{"id": "s1"}, {"id": "s5"}, {"id": "s1"}])"), (std::vector<std::string>{"s1", "s5", "s6"}));
    EXPECT_EQ(ids(R"([{"id": "a"}, {"id": "a"}])"), (std::vector<std::string>{"a", "s1"}));
    EXPECT_EQ(ids(R"([{}, {"id": "s3"}])"), (std::vector<std::string>{"s4", "s3"}));
}

TEST(NativeDocument, ActiveSheetAndTimestamps) {
    // An active id that is a string is kept even when no sheet has it, and is written back
    // unchanged.
    const auto kept = workbookFromJson(parseJson(R"({"activeSheetId": "zz", "sheets": [{"id": "s1"}]})"));
    EXPECT_EQ(workbookOf(kept).activeSheetId, "zz");
    EXPECT_EQ(workbookToJson(workbookOf(kept)).get("activeSheetId").asString(), "zz");
    // A number is no id, so the first sheet in document order becomes active: s2 here, not the
    // lowest id.
    const auto first = workbookFromJson(parseJson(R"({"activeSheetId": 3, "sheets": [{"id": "s2"}, {"id": "s1"}]})"));
    EXPECT_EQ(workbookOf(first).activeSheetId, "s2");

    // A given creation time also fills in the missing modification time.
    const auto created = workbookFromJson(parseJson(R"({"createdAt": "2024-01-01T00:00:00Z"})"));
    EXPECT_EQ(workbookOf(created).createdAt, "2024-01-01T00:00:00Z");
    EXPECT_EQ(workbookOf(created).modifiedAt, "2024-01-01T00:00:00Z");
    // Empty strings are treated differently by member: an empty creation time is replaced, an
    // empty name is kept. The modification time is not checked for its format, and a locale of the
    // wrong type gives the default.
    const auto blank = workbookFromJson(parseJson(R"({"createdAt": "", "modifiedAt": "m", "name": "", "locale": 5})"));
    EXPECT_NE(workbookOf(blank).createdAt, "");
    EXPECT_EQ(workbookOf(blank).modifiedAt, "m");
    EXPECT_EQ(workbookOf(blank).name, "");
    EXPECT_EQ(workbookOf(blank).locale, "es-ES");
}

TEST(NativeDocument, RoundTripOfAWholeDocument) {
    const std::string text =
        R"({"version":1,"app":"lumicel-excel","locale":"en-US","name":"Ventas.xlsx",)"
        R"("createdAt":"2024-03-05T07:08:09.000Z","modifiedAt":"2024-03-06T07:08:09+00:00",)"
        R"("sheets":[{"id":"s2","name":"Uno","cells":{"A1":{"t":"n","v":2,"f":null,"s":0}}},)"
        R"({"id":"s7","name":"Dos","cells":{}}],"charts":[{"id":"c1","type":"pie"}],"definedNames":{"tasa":"=0,1"},)"
        R"("activeSheetId":"s7","futuro":true})";
    const auto first = workbookFromText(text);
    const std::string once = workbookToText(workbookOf(first), -1);
    const auto second = workbookFromText(once);
    // The second writing is compared with the first, not with the source text: what must hold is
    // that reading and writing again changes nothing.
    EXPECT_EQ(workbookToText(workbookOf(second), -1), once);
    // Taken from the highest number among the ids, s7, and not from the count of two sheets.
    EXPECT_EQ(workbookOf(second).lastSheetNumber, 7u);
    const core::Json document = parseJson(once);
    EXPECT_EQ(document.get("charts").dump(-1), R"([{"id":"c1","type":"pie"}])");
    EXPECT_EQ(document.get("futuro").asBool(false), true);
    // A null formula and a zero style are written out, not left off as defaults.
    EXPECT_EQ(document.get("sheets").at(0).get("cells").dump(-1), R"({"A1":{"t":"n","v":2,"f":null,"s":0}})");
    EXPECT_EQ(workbookToText(workbookOf(first), 2).find("{\n  \"version\": 1,\n  \"app\""), 0u);
}

TEST(NativeDocument, TextIsTheJsonWrittenInEveryLayout) {
    // The raw strings need the delimiter j because the formula ends in a parenthesis followed by a
    // quote, which would close a plain one. The cells cover each kind of value, one with only a
    // style, one of unknown type, and addresses out of order.
    const std::string text =
        R"j({"name":"a.xlsx","sheets":[{"id":"s1","name":"Uno","extra":[1,{}],"cells":{)j"
        R"j("B2":{"t":"s","v":"dice \"hola\"\n","s":3},"A1":{"t":"n","v":-0.5,"f":"=SUMA(B1:B9)+LARGO(\"texto\")"},)j"
        R"j("C1":{"t":"b","v":true},"D1":{"t":"e","v":"#DIV/0!"},"E1":{"t":"d","v":45000.25},"F1":{"s":2},)j"
        R"j("AA10":{"t":"x","v":"?"}},"styles":[{},{"font":{"bold":true}},{"fill":null},{"numFmt":"0,00","x":[]}]},)j"
        R"j({"id":"s2","name":"Dos","cells":{}}],"futuro":{"k":[]}})j";
    const auto read = workbookFromText(text);
    const model::Workbook& workbook = workbookOf(read);
    const model::Workbook empty("vacio.xlsx");
    for (const model::Workbook* subject : {&workbook, &empty}) {
        for (int indent : {-1, 0, 2, 4}) {
            // The text writer and the dump of the Json tree must agree byte for byte, so a change
            // to the layout of one has to be made in the other. An indent of -1 gives the form
            // without line breaks.
            EXPECT_EQ(workbookToText(*subject, indent), workbookToJson(*subject).dump(indent)) << "indent " << indent;
        }
    }
}

TEST(NativeDocument, ManyUnknownMembersAndRepeatedSheetIds) {
    std::string text = R"({"sheets": [)";
    // All thousand sheets claim s1. The first keeps it and each later one takes the next number,
    // so the last ends as s1000.
    for (int i = 0; i < 1000; ++i) text += (i ? "," : "") + std::string(R"({"id": "s1", "name": "a", "cells": {}})");
    text += "]";
    for (int i = 0; i < 10000; ++i) text += ",\"k" + std::to_string(i) + "\": " + std::to_string(i);
    text += "}";
    const auto result = workbookFromText(text);
    const std::string written = workbookToText(workbookOf(result), -1);
    EXPECT_EQ(workbookOf(result).ownedSheets.size(), 1000u);
    EXPECT_EQ(workbookOf(result).ownedSheets.back()->id, "s1000");
    EXPECT_EQ(workbookOf(result).extra.size(), 10000u);
    // The closing brace in the searched text shows that the last unknown member also ends the
    // document.
    EXPECT_NE(written.find("\"k9999\":9999}"), std::string::npos);
}

// No member holds a string beyond what a workbook can use: cell texts are cut
// to a cell's size, and a string past 1 MiB refuses the document where it starts.
TEST(NativeDocument, StringsAreBoundedByWhatTheirMemberCanUse) {
    const std::string huge(kMaxNativeStringBytes + 1, ' ');
    const std::string sheet = R"({"id": "s1", "name": "a", "cells": {}})";
    const std::string tooLong = "El libro contiene un texto de más de 1 MiB (línea 1, columna ";
    // The column is that of the first character inside the quotes: in {"x": " the quote is at 7,
    // so the message says 8. The limit holds for unknown members, for ones that are dropped such
    // as the app name, for keys, and for cell texts, which are refused here and not cut.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"x": ")" + huge + R"("})", tooLong + "8)"},
        {R"({"sheets": [)" + sheet + R"(], "x": ")" + huge + R"("})", tooLong + "60)"},
        {R"({"app": ")" + huge + R"("})", tooLong + "10)"},
        {R"({")" + huge + R"(": 1})", tooLong + "3)"},
        {R"({"sheets": [{"id": "s1", "name": "a", "cells": {"A1": {"t": "s", "v": ")" + huge + R"("}}}]})",
         tooLong + "72)"},
    };
    for (const auto& [text, message] : refused) EXPECT_EQ(messageOf(workbookFromText(text)), message);

    // Exactly at the limit a string is accepted: whole in an unknown member, cut to 32,767
    // characters in a cell.
    const std::string longest(kMaxNativeStringBytes, 'x');
    std::vector<std::string> warnings;
    const auto read = workbookFromText(
        R"({"sheets": [{"id": "s1", "name": "a", "cells": {"A1": {"t": "s", "v": ")" + longest +
            R"("}, "A2": {"t": "s", "v": ")" + std::string(32767, 'y') + R"("}}}], "x": ")" + longest + R"("})",
        &warnings);
    const model::Sheet& cut = *workbookOf(read).ownedSheets[0];
    EXPECT_EQ(cut.valueAt(1, 1), model::CellValue(std::string(32767, 'x')));
    EXPECT_EQ(cut.valueAt(2, 1), model::CellValue(std::string(32767, 'y')));
    EXPECT_EQ(workbookOf(read).extra.get("x").asString(), longest);
    // One warning for the cut in A1; A2, at exactly 32,767 characters, adds none.
    EXPECT_EQ(warnings, std::vector<std::string>{"Textos de más de 32.767 caracteres recortados"});

    // Emptied so that the warning of the previous read cannot be taken for one of the next.
    warnings.clear();
    const auto whole = workbookFromText(R"({"sheets": [{"id": "s1", "name": "a", "cells": {"A1": {"t": "s", "v": ")" +
                                            std::string(32767, 'z') + R"("}}}]})",
                                        &warnings);
    EXPECT_EQ(workbookOf(whole).ownedSheets[0]->valueAt(1, 1), model::CellValue(std::string(32767, 'z')));
    EXPECT_TRUE(warnings.empty());
}

// Members the workbook does not keep are skipped unbuilt: they read as their default, as before.
TEST(NativeDocument, MembersNotKeptReadAsTheirDefault) {
    // "zz" is not a cell address, so it is dropped and one cell remains. The text is a bare member
    // without braces, ready to be placed among others.
    const std::string sheet = R"("sheets": [{"id": "s1", "name": "a", "cells": {"zz": [1, {"b": 2}], "A1": {"v": 3}}}])";
    const auto read = workbookFromText(R"({"app": [{"a": [1, 2]}], "charts": "no", "definedNames": [1], )"
                                       R"("name": 5, "locale": {}, "activeSheetId": 7, )" +
                                       sheet + "}");
    const model::Workbook& workbook = workbookOf(read);
    EXPECT_EQ(workbook.name, "Libro1.xlsx");
    EXPECT_EQ(workbook.locale, "es-ES");
    EXPECT_EQ(workbook.charts.dump(-1), "[]");
    EXPECT_EQ(workbook.definedNames.dump(-1), "{}");
    EXPECT_EQ(workbook.activeSheetId, "s1");
    // A known member of the wrong type is discarded, not moved to the unknown ones, so it will not
    // be written back.
    EXPECT_EQ(workbook.extra.size(), 0u);
    EXPECT_EQ(workbook.ownedSheets[0]->cells.size(), 1u);

    // The same rule inside a sheet. Nothing is converted: the string "1.5" does not become a zoom,
    // nor does the number 0 turn the gridlines off.
    const auto wrong = workbookFromText(
        R"({"sheets": [{"id": "s1", "name": "a", "cells": {}, "zoom": "1.5", "gridlines": 0, "freeze": [1], )"
        R"("tabColor": 5, "merged": {"A1:B2": 1}, "styles": {"font": 1}, "hiddenRows": "3", "comments": [1]}]})");
    const model::Sheet& defaults = *workbookOf(wrong).ownedSheets[0];
    EXPECT_EQ(defaults.zoom, 1.0);
    EXPECT_TRUE(defaults.gridlines);
    EXPECT_EQ(defaults.freezeRows, 0);
    EXPECT_FALSE(defaults.tabColor);
    EXPECT_TRUE(defaults.merged.items().empty());
    EXPECT_TRUE(defaults.hiddenRows.empty());
    EXPECT_EQ(defaults.comments.dump(-1), "{}");
    EXPECT_EQ(defaults.extra.size(), 0u);
    // The version is the exception: a wrong type refuses the document instead of reading as a
    // default. The sheet that follows is valid, so nothing else can cause the refusal.
    for (const std::string version : {R"("1")", R"({"v": 1})", "[1]", "true"})
        EXPECT_EQ(messageOf(workbookFromText(R"({"version": )" + version + ", " + sheet + "}")),
                  "Falta \"version\" numérica")
            << version;
}

}  // namespace
}  // namespace lumicel::io
