#pragma once
// The command-line walk both programs share: "--name value", "--name=value"
// and flags, one argument after the other. What each option means and how its
// value is checked stays with the program.
#include <string>
#include <vector>

namespace cli {

class ArgReader {
public:
    explicit ArgReader(const std::vector<std::string>& args);

    // Steps to the next argument; false when there is none left.
    bool next();

    // The option's name without an inline "=value", and the argument as given.
    const std::string& name() const { return m_name; }
    const std::string& arg() const;

    // The option's value: the inline one, else the next argument. False, with
    // "NAME needs a value" in `error`, when neither is there.
    bool takeValue(std::string& error);
    const std::string& value() const { return m_value; }

    // For flags: false, with "NAME takes no value" in `error`, when one was given inline.
    bool takeNoValue(std::string& error) const;

    // The argument after the current one, taken as it is (an option's second
    // value); false when there is none or it is empty.
    bool takeFollowing(std::string& out);

private:
    const std::vector<std::string>& m_args;
    size_t m_next = 0;
    size_t m_current = 0;
    std::string m_name;
    std::string m_value;
    bool m_inline = false;
};

}  // namespace cli
