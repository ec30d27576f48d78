/*
 * Walks the argument list with one index, m_next, which next(), takeValue() and takeFollowing()
 * all advance, so an argument consumed as a value is not met again as an option. next() must
 * succeed before the others are called, as they rely on the name and inline value it left.
 */
#include "app/cli/ArgReader.h"

namespace cli {

// Only a reference is kept; the list must outlive the reader.
ArgReader::ArgReader(const std::vector<std::string>& args) : m_args(args) {}

bool ArgReader::next() {
    if (m_next >= m_args.size()) {
        return false;
    }
    m_current = m_next++;
    m_name = m_args[m_current];
    m_value.clear();
    m_inline = false;
    if (size_t equals = m_name.find('='); m_name.rfind("--", 0) == 0 && equals != std::string::npos) {
        m_value = m_name.substr(equals + 1);
        m_name = m_name.substr(0, equals);
        m_inline = true;
    }
    return true;
}

const std::string& ArgReader::arg() const {
    return m_args[m_current];
}

bool ArgReader::takeValue(std::string& error) {
    if (m_inline) {
        return true;
    }
    if (m_next >= m_args.size()) {
        error = m_name + " needs a value";
        return false;
    }
    m_value = m_args[m_next++];
    return true;
}

bool ArgReader::takeNoValue(std::string& error) const {
    if (m_inline) {
        error = m_name + " takes no value";
        return false;
    }
    return true;
}

bool ArgReader::takeFollowing(std::string& out) {
    if (m_next >= m_args.size() || m_args[m_next].empty()) {
        return false;
    }
    out = m_args[m_next++];
    return true;
}

}  // namespace cli
