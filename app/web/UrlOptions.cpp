/*
 * Turns the page's query string into the argument list of the shared option reader, and collects
 * input lines into a script on the way. The query is cut at '&' and '=' first and each half is
 * decoded afterwards, so an escaped separator such as %26 stays part of its value.
 */
#include "app/web/UrlOptions.h"

#include <vector>

namespace isleguard {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool decodeUrlComponent(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A digit past the end counts as -1, like a character that is not hexadecimal, so "%4"
            // fails. "%41" gives 4 * 16 + 1 = 65, the letter A.
            const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

bool parseUrlOptions(const std::string& query, AppOptions& out, std::string& script, std::string& error) {
    std::string text = query;
    if (!text.empty() && text[0] == '?')
        text.erase(0, 1);
    // The shared command-line reader checks the values, so both fronts agree.
    std::vector<std::string> args;
    script.clear();
    size_t start = 0;
    // The last pair sets end to the text's size and start one past it, which ends the loop. An
    // empty query makes one pass with an empty pair, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const size_t eq = pair.find('=');
        std::string key, value;
        if (!decodeUrlComponent(pair.substr(0, eq), key) ||
            !decodeUrlComponent(eq == std::string::npos ? "" : pair.substr(eq + 1), value)) {
            error = "the address has a broken %-escape in '" + pair + "'";
            return false;
        }
        if (key == "level" || key == "frames") {
            args.push_back("--" + key);
            args.push_back(value);
        } else if (key == "input") {
            for (char& c : value) {
                if (c == ';')
                    c = '\n';
            }
            // Repeated input keys add up in address order; the closing new line keeps the last
            // line of one from joining the first of the next.
            script += value;
            script += '\n';
        }
    }
    return parseAppOptions(args, out, error);
}

}  // namespace isleguard
