#include "data/SaveManager.h"

#include <vector>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using engine::Log;
using engine::PlayerPrefs;
namespace json = engine::json;

struct SaveManager::Document {
    struct Entry {
        std::string id;
        std::string value;      // the string; for a member that holds something else, its JSON text
        bool isString = true;   // other members are kept as they were but read as missing
        std::string printed;    // "\"id\":\"value\"" as it appears in the document
    };
    std::vector<Entry> entries;  // in document order
    std::string text;            // the whole document, rebuilt on every change

    Entry* Find(std::string_view id) {
        for (auto& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }

    static void Print(Entry& e) {
        e.printed.clear();
        json::AppendQuoted(e.printed, e.id);
        e.printed += ':';
        if (e.isString) json::AppendQuoted(e.printed, e.value);
        else e.printed += e.value;
    }
};

std::unique_ptr<SaveManager::Document> SaveManager::m_SaveData;

SaveManager::Document& SaveManager::GetDocument() {
    if (m_SaveData) return *m_SaveData;
    m_SaveData = std::make_unique<Document>();
    const std::string text = PlayerPrefs::GetString(kSaveKey);
    if (text.empty()) return *m_SaveData;

    std::string why;
    auto doc = json::Parse(text, &why);
    if (doc && !doc->is_object()) why = "it holds " + std::string(json::TypeName(*doc));
    if (doc && doc->is_object()) {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            Document::Entry e;
            e.id = it.key();
            if (auto s = json::AsString(it.value())) {
                e.value = std::move(*s);
            } else {
                e.isString = false;
                e.value = json::Dump(it.value());
            }
            Document::Print(e);
            m_SaveData->entries.push_back(std::move(e));
        }
        return *m_SaveData;
    }
    // The player's progress must not vanish because of one bad write: keep the text where a
    // person (or a later build) can still get at it, and go on with a fresh document.
    std::string keep(kCorruptKey);
    for (int n = 2; PlayerPrefs::HasKey(keep); ++n) keep = std::string(kCorruptKey) + "." + std::to_string(n);
    PlayerPrefs::SetString(keep, text);
    Log::Error("Save document \"" + std::string(kSaveKey) + "\" is not a JSON object (" + std::to_string(text.size()) +
               " characters: " + why + "); kept it under \"" + keep + "\" and started a new one");
    return *m_SaveData;
}

void SaveManager::WriteBack(Document& doc) {
    doc.text.clear();
    doc.text += '{';
    bool first = true;
    for (const auto& e : doc.entries) {
        if (!first) doc.text += ',';
        first = false;
        doc.text += e.printed;
    }
    doc.text += '}';
    PlayerPrefs::SetString(kSaveKey, doc.text);
}

std::optional<std::string> SaveManager::Load(std::string_view id, std::optional<std::string> defaultContext) {
    const Document::Entry* e = GetDocument().Find(id);
    if (e && e->isString) return e->value;
    return defaultContext;
}

void SaveManager::Save(std::string_view id, std::string_view context) {
    Document& doc = GetDocument();
    Document::Entry* e = doc.Find(id);
    if (!e) {
        doc.entries.emplace_back();
        e = &doc.entries.back();
        e->id.assign(id.data(), id.size());
    }
    e->isString = true;
    e->value.assign(context.data(), context.size());
    Document::Print(*e);
    WriteBack(doc);
}

void SaveManager::Remove(std::string_view id) {
    Document& doc = GetDocument();
    for (auto it = doc.entries.begin(); it != doc.entries.end(); ++it) {
        if (it->id == id) {
            doc.entries.erase(it);
            break;
        }
    }
    WriteBack(doc);
}

std::optional<std::string> SaveManager::LoadUnreadable(std::string_view id) {
    const Document::Entry* e = GetDocument().Find(id);
    if (e && !e->isString) return e->value;
    return std::nullopt;
}

std::string SaveManager::KeepCorrupt(std::string_view id, std::string_view text) {
    const std::string base = std::string(id) + ".corrupt";
    std::string keep = base;
    for (int n = 2;; ++n) {
        const Document::Entry* e = GetDocument().Find(keep);
        if (!e) break;
        // The same text set aside before (a record that stays bad across starts) is kept once.
        if (e->isString && e->value == text) return keep;
        keep = base + "." + std::to_string(n);
    }
    Save(keep, text);
    return keep;
}

void SaveManager::ResetForTests() { m_SaveData.reset(); }
