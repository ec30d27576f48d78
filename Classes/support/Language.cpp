/*
 * Loads the translation tables named by the language index, picks one by the device language, and
 * translates keys through it. The constructor does the loading, and all tables are in m_packs
 * before set chooses among them. After that, string reads the table m_current points to, so a
 * later set changes what the same key returns.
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
    if (!root) {
        eng::log("WARNING!!! Language wasnt loaded. Cannot open laguages path [%s]", path.c_str());
    }
    pugi::xml_node languages = root.child("languages");
    for (pugi::xml_node language = languages.first_child(); language; language = language.next_sibling()) {
        if (language.type() != pugi::node_element) {
            continue;
        }
        // The first attribute carries both parts, whatever it is called: its name is the language
        // identifier and its value the path of the table.
        pugi::xml_attribute table = language.first_attribute();
        if (!table) {
            continue;
        }
        // A later language with the same identifier replaces the earlier table.
        m_packs[table.name()] = loadPack(table.value());
    }

    // Without a backend the device counts as Other, which takes the index's default language.
    eng::DeviceLanguage device = eng::DeviceLanguage::Other;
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
    return table;
}

void Language::set(const std::string& id) {
    auto i = m_packs.find(id);
    // An unknown identifier clears the current table; the previous language does not stay in
    // force.
    m_current = i == m_packs.end() ? nullptr : i->second;
}

std::string Language::string(const std::string& key) const {
    std::string rest = key;
    std::string result;
    // Embedded keys first; translations themselves are never scanned for '#'.
    for (;;) {
        // For "Hp: #hp# left", "Hp: " is copied as it is, "hp" is translated by the inner call,
        // and " left" remains to be looked up as a key of its own, standing for itself when
        // absent. The inner text holds no '#', so the recursion goes one level deep. An unpaired
        // '#' ends the loop and stays part of the final lookup.
        size_t open = rest.find('#');
        if (open == std::string::npos) {
            break;
        }
        size_t close = rest.find('#', open + 1);
        if (close == std::string::npos) {
            break;
        }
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
