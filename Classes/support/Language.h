#pragma once
// Turns text keys into the player's language. The index "lang/lang.xml" names one
// table per language; a key may embed other keys between '#' characters, so fixed
// patterns can be assembled from translated pieces.
#include <map>
#include <memory>
#include <string>

#include "support/mlSinglton.h"

class Language : public mlSinglton<Language> {
public:
    using Table = std::map<std::string, std::string>;

    // Loads the index and every table, then selects the device's language.
    Language();
    virtual ~Language() = default;

    void load();
    std::shared_ptr<Table> loadPack(const std::string& path);
    // An identifier without a table leaves no table selected.
    void set(const std::string& id);
    std::string string(const std::string& key) const;

    // What keeps the index or one of its tables from being used (not found, not
    // readable, no language, a table with no text), naming the file; empty when sound.
    // The game cannot show its screens without them.
    static std::string filesProblem();

    const std::map<std::string, std::shared_ptr<Table>>& getPacks() const { return m_packs; }
    const std::shared_ptr<Table>& getCurrent() const { return m_current; }

private:
    // An empty text would leave a button without its label: it is shown in the
    // default language instead, or as its key.
    void fillEmptyTexts(const std::string& defaultId);

    std::map<std::string, std::shared_ptr<Table>> m_packs;
    std::shared_ptr<Table> m_current;
    std::map<std::string, std::string> m_files;  // table file by language, for log lines
};
