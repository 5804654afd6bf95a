// halvane-catgen: turns the game's gettext catalogues (po/) into C++ tables at build time, and checks
// them.
//
//   halvane-catgen --po DIR --out DIR   writes DIR/core/text/{LanguageList.hpp, MsgId.hpp, CatalogueTables.cpp}
//                                       (a file is only rewritten when its text changes, so an unchanged
//                                       catalogue rebuilds nothing)
//   halvane-catgen --po DIR --check     lists every problem of the catalogue as file:line: text; exit 1 if any
//
// The catalogue is DIR/languages.txt (the shipped languages, one a line), DIR/halvane.pot (every message:
// msgctxt is its key, the name the code asks for it by; msgid is the Chinese text) and one DIR/<code>.po
// per language. The first language is the one the msgids are written in; its .po repeats every msgid as
// its msgstr.
//
// Building never stops on a gap in a translation: a message that has no usable translation (missing,
// empty, fuzzy, or with other placeholders than the original) gets the original text in the tables, and
// the check reports it. Problems of the template or the language list stop the build, since the code's
// names come from them.
//
// Standard library only, so that the browser build can run the very same program under node.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- problems ----

struct Problems {
    std::vector<std::string> Lines;
    void Add(const std::string& file, int line, const std::string& text) {
        Lines.push_back(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + text);
    }
    bool Any() const { return !Lines.empty(); }
};

// ---- UTF-8 ----

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int length = 0;
        unsigned lo = 0x80;
        unsigned hi = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        i += length;
    }
    return true;
}

// ---- placeholders ----

// The placeholders of a text: {name} with name a C-style identifier; "{{" and "}}" stand for one brace.
// Any other brace is a stray one, reported in `error`.
std::set<std::string> Placeholders(std::string_view text, std::string& error) {
    std::set<std::string> names;
    const auto identStart = [](char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto identChar = [&](char c) { return identStart(c) || (c >= '0' && c <= '9'); };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            error = "a '}' that closes no placeholder (write '}}' for a brace)";
            return names;
        }
        if (c != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (j < text.size() && identStart(text[j])) {
            while (j < text.size() && identChar(text[j])) ++j;
        }
        if (j == i + 1 || j >= text.size() || text[j] != '}') {
            error = "a '{' that opens no placeholder {name} (write '{{' for a brace)";
            return names;
        }
        names.insert(std::string(text.substr(i + 1, j - i - 1)));
        i = j;
    }
    return names;
}

std::string JoinNames(const std::set<std::string>& names) {
    if (names.empty()) return "none";
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "{" : ", {") + n + "}";
    return out;
}

// ---- reading a .po file ----

struct Entry {
    int Line = 0;  // of its msgid (or of its first keyword)
    bool HasContext = false;
    std::string Context;
    std::string Id;
    std::string Str;
    bool HasStr = false;
    bool Plural = false;
    bool Fuzzy = false;
    bool BraceFormat = false;  // flagged python-brace-format: gettext's tools check its {placeholders}
    bool Broken = false;       // a string of it could not be read (reported where it was found)
};

struct PoFile {
    std::string Path;
    bool Read = false;
    std::vector<Entry> Entries;  // the header (msgid "") is not among them
    std::string Header;
    int HeaderLine = 0;
    bool HasHeader = false;
};

// One C-style quoted string of a .po line, escapes resolved. Returns false (with `error`) when the line
// holds anything else.
bool ParseQuoted(std::string_view s, std::string& out, std::string& error) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        error = "expected a quoted string";
        return false;
    }
    s = s.substr(1, s.size() - 2);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            error = "an unescaped '\"' inside a string";
            return false;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= s.size()) {
            error = "a string ends in a lone backslash";
            return false;
        }
        const char e = s[i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case '\'': out += '\''; break;
            case '?': out += '?'; break;
            default:
                if (e >= '0' && e <= '7') {
                    int v = 0;
                    int n = 0;
                    while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++n;
                    --i;
                    out += static_cast<char>(v & 0xFF);
                } else if (e == 'x') {
                    int v = 0;
                    int n = 0;
                    while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1]))) {
                        const char h = s[++i];
                        v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                        ++n;
                    }
                    if (n == 0) {
                        error = "'\\x' without hex digits";
                        return false;
                    }
                    out += static_cast<char>(v & 0xFF);
                } else {
                    error = std::string("an unknown escape '\\") + e + "'";
                    return false;
                }
        }
    }
    return true;
}

std::vector<std::string> SplitFlags(std::string_view s) {
    std::vector<std::string> flags;
    std::string cur;
    for (const char c : s) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
            if (!cur.empty()) flags.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) flags.push_back(cur);
    return flags;
}

PoFile ReadPo(const std::string& path, const std::string& shown, Problems& problems) {
    PoFile po;
    po.Path = shown;
    std::ifstream in(path, std::ios::binary);
    if (!in) return po;  // the caller says what a missing file means
    po.Read = true;

    Entry cur;
    bool started = false;  // cur has seen a keyword
    std::string* target = nullptr;
    std::vector<std::string> pendingFlags;
    std::string last;  // the keyword the next continuation string belongs to
    std::string pluralSink;
    int lineNo = 0;

    const auto finish = [&]() {
        if (!started) return;
        if (!cur.HasStr) problems.Add(shown, cur.Line, "an entry without msgstr");
        if (!cur.HasContext && cur.Id.empty()) {
            if (po.HasHeader) problems.Add(shown, cur.Line, "a second header entry");
            po.HasHeader = true;
            po.Header = cur.Str;
            po.HeaderLine = cur.Line;
        } else {
            po.Entries.push_back(cur);
        }
        cur = Entry{};
        started = false;
        target = nullptr;
        last.clear();
    };

    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Some editors begin a UTF-8 file with a byte order mark.
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        std::string_view v(line);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        if (v.empty()) {
            finish();
            continue;
        }
        if (v.front() == '#') {
            // A comment after the strings of an entry begins the next entry.
            if (started && cur.HasStr) finish();
            if (v.starts_with("#~")) continue;  // obsolete entries are kept by the tools, not by the game
            if (v.starts_with("#,")) {
                for (const std::string& f : SplitFlags(v.substr(2))) pendingFlags.push_back(f);
            }
            continue;
        }
        if (v.front() == '"') {
            std::string s;
            std::string error;
            if (target == nullptr) {
                problems.Add(shown, lineNo, "a string that belongs to no keyword");
                cur.Broken = started;
            } else if (!ParseQuoted(v, s, error)) {
                problems.Add(shown, lineNo, error);
                cur.Broken = true;
            } else {
                *target += s;
            }
            continue;
        }
        const size_t space = v.find_first_of(" \t");
        const std::string_view keyword = v.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view() : v.substr(space + 1);
        const bool startsEntry = keyword == "msgctxt" || (keyword == "msgid" && last != "msgctxt");
        if (startsEntry && started) finish();
        if (startsEntry) {
            started = true;
            cur.Line = lineNo;
            for (const std::string& f : pendingFlags) {
                if (f == "fuzzy") cur.Fuzzy = true;
                if (f == "python-brace-format") cur.BraceFormat = true;
            }
            pendingFlags.clear();
        }
        if (!started) {
            problems.Add(shown, lineNo, "'" + std::string(keyword) + "' before msgid");
            continue;
        }
        std::string* into = nullptr;
        if (keyword == "msgctxt") {
            cur.HasContext = true;
            into = &cur.Context;
        } else if (keyword == "msgid") {
            cur.Line = lineNo;
            into = &cur.Id;
        } else if (keyword == "msgstr") {
            cur.HasStr = true;
            into = &cur.Str;
        } else if (keyword == "msgid_plural" || keyword.starts_with("msgstr[")) {
            cur.Plural = true;
            cur.HasStr = cur.HasStr || keyword.starts_with("msgstr[");
            into = &pluralSink;  // reported as unsupported where it matters
        } else {
            problems.Add(shown, lineNo, "an unknown keyword '" + std::string(keyword) + "'");
            cur.Broken = true;
            target = nullptr;
            continue;
        }
        last = std::string(keyword);
        std::string s;
        std::string error;
        if (!ParseQuoted(rest, s, error)) {
            problems.Add(shown, lineNo, error);
            cur.Broken = true;
        } else {
            *into += s;
        }
        target = into;
    }
    finish();
    return po;
}

// The value of one header field ("Language: en\n" → "en").
std::string HeaderField(const std::string& header, std::string_view name) {
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
            std::string v = line.substr(name.size() + 1);
            while (!v.empty() && v.front() == ' ') v.erase(v.begin());
            while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
            return v;
        }
    }
    return std::string();
}

void CheckHeader(const PoFile& po, const std::string& expectedLanguage, Problems& problems) {
    if (!po.HasHeader) {
        problems.Add(po.Path, 1, "no header entry (msgid \"\")");
        return;
    }
    const std::string type = HeaderField(po.Header, "Content-Type");
    if (type.find("charset=UTF-8") == std::string::npos)
        problems.Add(po.Path, po.HeaderLine, "the header must say Content-Type: text/plain; charset=UTF-8");
    if (!expectedLanguage.empty() && HeaderField(po.Header, "Language") != expectedLanguage)
        problems.Add(po.Path, po.HeaderLine, "the header must say Language: " + expectedLanguage);
}

// ---- the language list ----

struct LanguageLine {
    std::string Code;    // gettext's code: the .po file's name and its Language header
    std::string Name;    // Language::<Name>
    std::string Script;  // han or latin
    int Line = 0;
};

bool IsIdentifier(std::string_view s) {
    if (s.empty() || !(s[0] >= 'A' && s[0] <= 'Z')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool IsCode(std::string_view s) {
    // ll or ll_CC (gettext's form: zh, en, pt_BR).
    if (s.size() < 2) return false;
    size_t i = 0;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i < 2 || i > 3) return false;
    if (i == s.size()) return true;
    if (s[i] != '_') return false;
    for (++i; i < s.size(); ++i) {
        if (!((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9'))) return false;
    }
    return true;
}

std::vector<LanguageLine> ReadLanguages(const std::string& path, const std::string& shown, Problems& problems) {
    std::vector<LanguageLine> out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.Add(shown, 0, "cannot be read");
        return out;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w.size() != 3) {
            problems.Add(shown, lineNo, "expected: <code> <Name> <han|latin>");
            continue;
        }
        LanguageLine l{w[0], w[1], w[2], lineNo};
        if (!IsCode(l.Code)) problems.Add(shown, lineNo, "'" + l.Code + "' is no language code (zh, en, pt_BR)");
        if (!IsIdentifier(l.Name) || l.Name == "Count")
            problems.Add(shown, lineNo, "'" + l.Name + "' is no name for the code (a capital, then letters/digits)");
        if (l.Script != "han" && l.Script != "latin")
            problems.Add(shown, lineNo, "the letters must be han or latin, not '" + l.Script + "'");
        for (const LanguageLine& o : out) {
            if (o.Code == l.Code || o.Name == l.Name)
                problems.Add(shown, lineNo, "'" + l.Code + " " + l.Name + "' repeats line " + std::to_string(o.Line));
        }
        out.push_back(l);
    }
    if (out.size() < 1) problems.Add(shown, lineNo, "no language");
    return out;
}

// ---- the catalogue ----

struct Message {
    std::string Key;
    std::string Source;  // the original (Chinese) text
    std::set<std::string> Names;
    int Line = 0;
};

struct Catalogue {
    std::vector<LanguageLine> Languages;
    std::vector<Message> Messages;
    // Texts[language][message]: what the game shows (the original where a translation is unusable).
    std::vector<std::vector<std::string>> Texts;
};

bool IsKey(std::string_view s) { return IsIdentifier(s) && s != "Count"; }

// Reads and checks the whole catalogue. `fatal` gathers what keeps the tables from being made at all,
// `gaps` what only leaves a message untranslated.
Catalogue ReadCatalogue(const std::string& dir, Problems& fatal, Problems& gaps) {
    Catalogue cat;
    const auto path = [&](const std::string& name) { return dir + "/" + name; };
    cat.Languages = ReadLanguages(path("languages.txt"), path("languages.txt"), fatal);

    const PoFile pot = ReadPo(path("halvane.pot"), path("halvane.pot"), fatal);
    if (!pot.Read) fatal.Add(pot.Path, 0, "cannot be read");
    if (pot.Read) CheckHeader(pot, "", fatal);
    std::map<std::string, size_t> index;
    for (const Entry& e : pot.Entries) {
        if (!e.HasContext) {
            fatal.Add(pot.Path, e.Line, "a message without msgctxt, its key");
            continue;
        }
        if (!IsKey(e.Context)) {
            fatal.Add(pot.Path, e.Line,
                      "'" + e.Context + "' is no key: a capital, then letters and digits (MsgId::" + "SeedErrorEmpty)");
            continue;
        }
        if (index.count(e.Context) != 0) {
            fatal.Add(pot.Path, e.Line, "the key " + e.Context + " is used twice");
            continue;
        }
        if (e.Plural) {
            fatal.Add(pot.Path, e.Line, e.Context + ": plural forms (msgid_plural) are not supported");
            continue;
        }
        if (!IsUtf8(e.Id)) fatal.Add(pot.Path, e.Line, e.Context + ": the text is not UTF-8");
        if (e.Id.empty()) fatal.Add(pot.Path, e.Line, e.Context + ": an empty msgid");
        if (e.Id.find('\0') != std::string::npos) fatal.Add(pot.Path, e.Line, e.Context + ": a NUL in the text");
        std::string error;
        Message m{e.Context, e.Id, Placeholders(e.Id, error), e.Line};
        if (!error.empty()) fatal.Add(pot.Path, e.Line, e.Context + ": " + error);
        if (!m.Names.empty() && !e.BraceFormat)
            fatal.Add(pot.Path, e.Line, e.Context + ": has placeholders, so it needs '#, python-brace-format'");
        index[m.Key] = cat.Messages.size();
        cat.Messages.push_back(std::move(m));
    }
    if (pot.Read && cat.Messages.empty() && !fatal.Any()) fatal.Add(pot.Path, 1, "no messages");

    for (size_t li = 0; li < cat.Languages.size(); ++li) {
        const LanguageLine& lang = cat.Languages[li];
        const bool source = li == 0;
        std::vector<std::string> texts;
        for (const Message& m : cat.Messages) texts.push_back(m.Source);
        const std::string shown = path(lang.Code + ".po");
        // A language's catalogue that is not there at all is fatal; what is wrong inside it only leaves
        // the messages concerned untranslated.
        const PoFile po = ReadPo(shown, shown, gaps);
        if (!po.Read) fatal.Add(shown, 0, "cannot be read");
        if (po.Read) CheckHeader(po, lang.Code, gaps);
        std::vector<bool> seen(cat.Messages.size(), false);
        for (const Entry& e : po.Entries) {
            const auto it = e.HasContext ? index.find(e.Context) : index.end();
            if (it == index.end()) {
                gaps.Add(shown, e.Line,
                         (e.HasContext ? e.Context : "a message without msgctxt") +
                             std::string(" is not in halvane.pot (run scripts/po-update.sh)"));
                continue;
            }
            const Message& m = cat.Messages[it->second];
            if (seen[it->second]) {
                gaps.Add(shown, e.Line, m.Key + " is translated twice");
                continue;
            }
            seen[it->second] = true;
            if (e.Broken) continue;
            if (e.Id != m.Source) {
                gaps.Add(shown, e.Line, m.Key + ": its msgid differs from halvane.pot (run scripts/po-update.sh)");
                continue;
            }
            if (e.Plural) {
                gaps.Add(shown, e.Line, m.Key + ": plural forms (msgstr[n]) are not supported");
                continue;
            }
            if (e.Str.empty()) {
                gaps.Add(shown, e.Line, m.Key + ": no translation");
                continue;
            }
            if (e.Fuzzy) {
                gaps.Add(shown, e.Line, m.Key + ": the translation is marked fuzzy (check it, then drop the flag)");
                continue;
            }
            if (!IsUtf8(e.Str) || e.Str.find('\0') != std::string::npos) {
                gaps.Add(shown, e.Line, m.Key + ": the translation is not UTF-8 text");
                continue;
            }
            if (source && e.Str != m.Source) {
                gaps.Add(shown, e.Line,
                         m.Key + ": the msgstr must repeat the msgid (the texts are written in this language)");
                continue;
            }
            if (!m.Names.empty() && !e.BraceFormat)
                gaps.Add(shown, e.Line, m.Key + ": needs '#, python-brace-format' as in halvane.pot");
            std::string error;
            const std::set<std::string> names = Placeholders(e.Str, error);
            if (!error.empty()) {
                gaps.Add(shown, e.Line, m.Key + ": " + error);
                continue;
            }
            if (names != m.Names) {
                gaps.Add(
                    shown, e.Line,
                    m.Key + ": placeholders " + JoinNames(names) + " where the original has " + JoinNames(m.Names));
                continue;
            }
            texts[it->second] = e.Str;
        }
        if (po.Read) {
            for (size_t i = 0; i < cat.Messages.size(); ++i) {
                if (!seen[i]) gaps.Add(shown, 0, cat.Messages[i].Key + ": missing (run scripts/po-update.sh)");
            }
        }
        cat.Texts.push_back(std::move(texts));
    }
    return cat;
}

// ---- writing the tables ----

// A C++ string literal of text (UTF-8 kept as it is; quotes, backslashes and control characters escaped).
std::string Literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Rewrites path only when its text changes.
bool WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

const char* kBanner = "// Generated by halvane-catgen from po/ at build time. Do not edit: change the catalogue.\n";

std::string LanguageListHeader(const Catalogue& cat) {
    std::string s = kBanner;
    s += "#pragma once\n#include <cstdint>\n\nnamespace Halvane::Core {\n\n";
    s += "// The shipped languages, in the order of po/languages.txt (append only: profiles store them).\n";
    s += "enum class Language : int32_t {\n";
    for (size_t i = 0; i < cat.Languages.size(); ++i)
        s += "    " + cat.Languages[i].Name + " = " + std::to_string(i) + ",  // " + cat.Languages[i].Code + "\n";
    s += "    Count = " + std::to_string(cat.Languages.size()) + ",\n};\n\n}  // namespace Halvane::Core\n";
    return s;
}

std::string MsgIdHeader(const Catalogue& cat) {
    std::string s = kBanner;
    s += "#pragma once\n#include <cstdint>\n\nnamespace Halvane::Core {\n\n";
    s += "// Every player text of the catalogue (po/halvane.pot), by its key; the comment is the Chinese text.\n";
    s += "enum class MsgId : int32_t {\n";
    for (const Message& m : cat.Messages) {
        std::string shown = Literal(m.Source);
        shown = shown.substr(1, shown.size() - 2);
        s += "    " + m.Key + ",  // " + shown + "\n";
    }
    s += "    Count,\n};\n\n}  // namespace Halvane::Core\n";
    return s;
}

std::string TablesSource(const Catalogue& cat) {
    std::string s = kBanner;
    s += "#include \"core/text/CatalogueData.hpp\"\n\nnamespace Halvane::Core::CatalogueData {\n\n";
    s += "const LanguageRow Languages[LanguageCount] = {\n";
    for (const LanguageLine& l : cat.Languages)
        s += "    {" + Literal(l.Code) + ", Script::" + (l.Script == "han" ? "Han" : "Latin") + "},\n";
    s += "};\n\nconst std::string_view Keys[MsgCount] = {\n";
    for (const Message& m : cat.Messages) s += "    " + Literal(m.Key) + ",\n";
    s += "};\n\nconst std::string_view Texts[LanguageCount][MsgCount] = {\n";
    for (size_t li = 0; li < cat.Languages.size(); ++li) {
        s += "    {\n        // " + cat.Languages[li].Code + "\n";
        for (const std::string& t : cat.Texts[li]) s += "        " + Literal(t) + ",\n";
        s += "    },\n";
    }
    s += "};\n\n}  // namespace Halvane::Core::CatalogueData\n";
    return s;
}

int Usage() {
    std::fputs("usage: halvane-catgen --po DIR (--out DIR | --check)\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string poDir;
    std::string outDir;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--po" && i + 1 < argc) {
            poDir = argv[++i];
        } else if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            return Usage();
        }
    }
    if (poDir.empty() || (outDir.empty() == !check)) return Usage();

    Problems fatal;
    Problems gaps;
    const Catalogue cat = ReadCatalogue(poDir, fatal, gaps);
    for (const std::string& line : fatal.Lines) std::fprintf(stderr, "%s\n", line.c_str());
    if (check) {
        for (const std::string& line : gaps.Lines) std::fprintf(stderr, "%s\n", line.c_str());
        const size_t n = fatal.Lines.size() + gaps.Lines.size();
        if (n == 0) {
            std::printf("halvane-catgen: %zu messages in %zu languages, every one translated\n", cat.Messages.size(),
                        cat.Languages.size());
            return 0;
        }
        std::fprintf(stderr, "halvane-catgen: %zu problem%s in the catalogue\n", n, n == 1 ? "" : "s");
        return 1;
    }
    if (fatal.Any()) {
        std::fprintf(stderr, "halvane-catgen: the catalogue cannot be built\n");
        return 1;
    }
    if (gaps.Any()) {
        std::fprintf(stderr,
                     "halvane-catgen: %zu message%s shown in the original until translated (halvane-catgen "
                     "--check lists them)\n",
                     gaps.Lines.size(), gaps.Lines.size() == 1 ? "" : "s");
    }
    const std::string dir = outDir + "/core/text/";
    const bool ok = WriteIfChanged(dir + "LanguageList.hpp", LanguageListHeader(cat)) &&
                    WriteIfChanged(dir + "MsgId.hpp", MsgIdHeader(cat)) &&
                    WriteIfChanged(dir + "CatalogueTables.cpp", TablesSource(cat));
    if (!ok) {
        std::fprintf(stderr, "halvane-catgen: cannot write the tables into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
