"""The options a program takes, its --help and its manual page name the same
options: the names its parser compares against (read from its source), the
option lines of --help, and the tags of the manual's OPTIONS section.

    check_help_manual.py PROGRAM OPTIONS_SOURCE MANUAL_PAGE [PHRASE...]

Each PHRASE must appear in both --help and the manual (said in both places).
"""
import re
import subprocess
import sys

PROGRAM, SOURCE, MANUAL = sys.argv[1:4]
PHRASES = sys.argv[4:]
OPTION = r"--?[a-z][a-z-]*"


def parser_options(source):
    with open(source, encoding="utf-8") as f:
        return set(re.findall(r'name == "(%s)"' % OPTION, f.read()))


def help_options(text):
    found = set()
    for line in text.splitlines():
        # "  --frames N  ...", "  -v, --verbose  ...": an option line starts indented.
        m = re.match(r"\s+((?:%s)(?:, (?:%s))*)(?:\s|$)" % (OPTION, OPTION), line)
        if m:
            found.update(m.group(1).split(", "))
    return found


def manual_options(text):
    # roff escapes the hyphens; the tag is the line after each .TP of OPTIONS.
    lines = text.replace("\\-", "-").splitlines()
    start = lines.index(".SH OPTIONS")
    found = set()
    for i in range(start + 1, len(lines)):
        if lines[i].startswith(".SH "):
            break
        if lines[i] == ".TP" and i + 1 < len(lines):
            found.update(re.findall(r"(?<![\w-])(%s)" % OPTION, lines[i + 1]))
    return found


def plain_roff(text):
    # The words of a manual with the font requests and quotes taken out.
    text = re.sub(r"^\.(B|I|BI|IB|BR|RB|IR|RI)\s+", "", text, flags=re.M)
    text = text.replace('"', "")
    return re.sub(r"\s+", " ", text)


done = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, timeout=30)
failures = []
if done.returncode != 0:
    failures.append("--help: status %d" % done.returncode)
with open(MANUAL, encoding="utf-8") as f:
    manual = f.read()
parsed = parser_options(SOURCE)
helped = help_options(done.stdout)
documented = manual_options(manual)
for name, names in (("--help", helped), ("the manual page", documented)):
    for option in sorted(parsed - names):
        failures.append("%s does not list %s" % (name, option))
    for option in sorted(names - parsed):
        failures.append("%s lists %s, which the program does not take" % (name, option))
if not parsed:
    failures.append("no options found in %s" % SOURCE)
manual_words = plain_roff(manual.replace("\\-", "-"))
help_words = re.sub(r"\s+", " ", done.stdout)
for phrase in PHRASES:
    if phrase not in help_words:
        failures.append("--help does not say %r" % phrase)
    if phrase not in manual_words:
        failures.append("the manual page does not say %r" % phrase)

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit("%d difference(s) between %s, its --help and its manual" % (len(failures), PROGRAM))
print("%s: %d options, the same in --help and the manual" % (PROGRAM, len(parsed)))
