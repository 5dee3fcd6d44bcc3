#pragma once
// The hospital's progress: one JSON document of string entries ("G.room.dentalRoom1", "G.Avatar.0",
// ...), kept in memory and mirrored, printed compactly with its member order, into the
// preferences store under "G.save" after every change. The disk write itself happens when the
// framework flushes the store.
//
// Some savers save every frame (an avatar with a running timed buff), so a save re-escapes only
// the entry that changed and assembles the document text in buffers it keeps: no parse, no
// whole-document print, and no allocation once the entries have their size.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class SaveManager {
public:
    static constexpr std::string_view kSaveKey = "G.save";
    // Where a stored document that cannot be read is kept, so that it is never wiped unseen
    // ("G.save.corrupt.2", ... when that key is taken already).
    static constexpr std::string_view kCorruptKey = "G.save.corrupt";

    // The value stored under `id`, or `defaultContext` when the document has no such entry (an
    // entry that holds no string counts as missing).
    static std::optional<std::string> Load(std::string_view id, std::optional<std::string> defaultContext = std::nullopt);
    // Replaces the entry in place, or appends it, then writes the document back.
    static void Save(std::string_view id, std::string_view context);
    // Deletes the entry if present, then writes the document back (also when nothing was deleted).
    static void Remove(std::string_view id);

    // The JSON text of an entry that holds something other than a string (Load reads it as
    // missing); none for a string entry or no entry. Lets a record's owner set such an entry aside.
    static std::optional<std::string> LoadUnreadable(std::string_view id);
    // A record its owner cannot read is kept, never wiped: stores `text` under "<id>.corrupt"
    // ("<id>.corrupt.2", ... when that entry holds other text) and answers the key used; the
    // same text already kept is not stored again, so a record that stays bad does not pile up.
    static std::string KeepCorrupt(std::string_view id, std::string_view text);

    // Tests: forget the document in memory, so the next call reads "G.save" again.
    static void ResetForTests();

private:
    struct Document;
    static Document& GetDocument();
    static void WriteBack(Document& doc);

    static std::unique_ptr<Document> m_SaveData;
};
