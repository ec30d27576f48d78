/*
 * Reads the language index and its tables into memory, patches empty texts, picks one table by the
 * device's language and answers key lookups from it. The constructor does the loading, in a fixed
 * order: all tables first, then the empty texts, which need the default table, then the choice of
 * language. filesProblem walks the same index on its own, without using or changing the loaded
 * tables.
 */
#include "support/Language.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/data/Plist.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileService.h"
#include "engine/scene/Engine.h"

static const std::string kLanguagesIndex = "lang/lang.xml";

Language::Language() {
    load();
}

void Language::load() {
    eng::FileService& files = eng::FileService::shared();
    std::string path = files.fullPathForFilename(kLanguagesIndex);
    std::string text;
    pugi::xml_document doc;
    if (files.readFile(path, text)) {
        doc.load_buffer(text.data(), text.size());
    }
    pugi::xml_node root = doc.document_element();
    // Loading goes on without a root: pugixml's null nodes hand out null children and empty
    // attributes, so the loop below does not run and no table is added.
    if (!root) {
        eng::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]", path.c_str());
    }
    pugi::xml_node languages = root.child("languages");
    for (pugi::xml_node language = languages.first_child(); language; language = language.next_sibling()) {
        if (language.type() != pugi::node_element) {
            continue;
        }
        // The name of the first attribute is the language's identifier and its value the table's
        // path, so en="lang/en.plist" would register that file as "en". The element's own name and
        // further attributes are not looked at.
        pugi::xml_attribute table = language.first_attribute();
        if (!table) {
            continue;
        }
        // A later language with the same identifier replaces the earlier table.
        m_packs[table.name()] = loadPack(table.value());
        m_files[table.name()] = table.value();
    }
    // Has to follow the loop, because the default language may be listed after those that borrow
    // from it.
    fillEmptyTexts(languages.attribute("default").as_string(""));

    eng::DeviceLanguage device = eng::DeviceLanguage::Other;
    // Without a backend the device counts as Other, which selects the index's default language.
    if (eng::Backend* backend = eng::Engine::shared().getBackend()) {
        device = backend->getDeviceLanguage();
    }
    switch (device) {
        case eng::DeviceLanguage::English:
            set("en");
            break;
        case eng::DeviceLanguage::Russian:
            set("ru");
            break;
        case eng::DeviceLanguage::Other:
            set(languages.attribute("default").as_string(""));
            break;
    }
}

std::shared_ptr<Language::Table> Language::loadPack(const std::string& path) {
    auto table = std::make_shared<Table>();
    // An unreadable table is a null value, whose dictionary is empty.
    std::string text;
    eng::PlistValue plist;
    if (eng::FileService::shared().readFile(path, text)) {
        plist = eng::readPlistString(text);
    }
    for (const auto& [key, value] : plist.asDict()) {
        std::string translation = value.asString();
        eng::logDebug("\t\tstring added: [%s] [%s]", key.c_str(), translation.c_str());
        (*table)[key] = translation;
    }
    // The table may be empty but is not null, and fillEmptyTexts relies on that when it
    // dereferences each one.
    return table;
}

void Language::fillEmptyTexts(const std::string& defaultId) {
    auto fallback = m_packs.find(defaultId);
    for (auto& [id, table] : m_packs) {
        unsigned empty = 0;
        // The loop header has no step because erase already returns the next entry.
        for (auto i = table->begin(); i != table->end();) {
            if (!i->second.empty()) {
                ++i;
                continue;
            }
            ++empty;
            // Null when there is no default table or when this is the default table itself, whose
            // empty texts can then only be erased.
            const Table* other =
                fallback != m_packs.end() && fallback->second != table ? fallback->second.get() : nullptr;
            auto found = other ? other->find(i->first) : Table::const_iterator();
            // An empty default text counts as none, so the result does not depend on whether the
            // default table was handled earlier or later. If "play" is empty in "ru" and "Play" in
            // the default "en", "ru" takes "Play"; if it is empty in both, both lose the entry.
            if (other && found != other->end() && !found->second.empty()) {
                i->second = found->second;
                ++i;
            } else {
                i = table->erase(i);  // the key itself is shown
            }
        }
        if (empty > 0) {
            eng::log("%s: %u empty texts, shown in the default language or as their keys",
                     m_files[id].c_str(), empty);
        }
    }
}

std::string Language::filesProblem() {
    eng::FileService& files = eng::FileService::shared();
    std::string text;
    pugi::xml_document doc;
    if (!files.readFile(kLanguagesIndex, text)) {
        return kLanguagesIndex + " is missing";
    }
    if (!doc.load_buffer(text.data(), text.size()) || !doc.document_element()) {
        return kLanguagesIndex + " cannot be read";
    }
    unsigned count = 0;
    for (pugi::xml_node language = doc.document_element().child("languages").first_child(); language;
         language = language.next_sibling()) {
        pugi::xml_attribute table = language.first_attribute();
        // Skips the same nodes as load, so the files checked are the ones that would be loaded.
        if (language.type() != pugi::node_element || !table) {
            continue;
        }
        ++count;
        const std::string path = table.value();
        // The buffer can be reused while the index is still being walked, because load_buffer
        // parses a copy of its own.
        if (!files.readFile(path, text)) {
            return path + " (named by " + kLanguagesIndex + ") is missing";
        }
        eng::PlistValue plist = eng::readPlistString(text);
        unsigned texts = 0;
        for (const auto& entry : plist.asDict()) {
            texts += entry.second.asString().empty() ? 0 : 1;
        }
        // A table that cannot be parsed is reported here as well, since it yields an empty
        // dictionary.
        if (texts == 0) {
            return path + " holds no text";
        }
    }
    if (count == 0) {
        return kLanguagesIndex + " names no language";
    }
    return {};
}

void Language::set(const std::string& id) {
    auto i = m_packs.find(id);
    // The table is shared with m_packs, not copied, so a selected table stays alive even if load
    // replaces its entry.
    m_current = i == m_packs.end() ? nullptr : i->second;
}

std::string Language::string(const std::string& key) const {
    std::string rest = key;
    std::string result;
    // Embedded keys first; translations themselves are never scanned for '#'.
    for (;;) {
        size_t open = rest.find('#');
        if (open == std::string::npos) {
            break;
        }
        // The nearest '#' closes the pair, so the embedded key holds none itself and the recursion
        // goes one level deep. An unpaired '#' ends the scan and stays part of the remaining key.
        size_t close = rest.find('#', open + 1);
        if (close == std::string::npos) {
            break;
        }
        // Text before a pair is copied as it stands; only what follows the last pair is looked up.
        // With "wave" translated as "Wave", the key "#wave#: 5" gives "Wave", then ": 5", which is
        // appended unchanged if the table lacks it.
        result += rest.substr(0, open);
        result += string(rest.substr(open + 1, close - open - 1));
        rest = rest.substr(close + 1);
    }
    if (m_current) {
        auto i = m_current->find(rest);
        result += i == m_current->end() ? rest : i->second;
    }
    return result;
}
