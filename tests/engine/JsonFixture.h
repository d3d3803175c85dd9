#pragma once
// A small reader of the JSON fixtures the reference scripts write: objects keep their members'
// order, numbers are doubles. A malformed file or a missing member throws, and the test fails.

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class TJson {
public:
    using TMembers = std::vector<std::pair<std::string, TJson>>;
    using TItems = std::vector<TJson>;

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const TJson& operator[](std::string_view key) const
    {
        if (const TJson* j = Find(key))
            return *j;
        throw std::runtime_error("no member \"" + std::string(key) + "\"");
    }
    const TJson& operator[](std::size_t i) const { return Items().at(i); }
    const TMembers& Members() const { return Get<TMembers>("an object"); }
    const TItems& Items() const { return Get<TItems>("an array"); }
    double Number() const { return Get<double>("a number"); }
    int Int() const
    {
        const double d = Number();
        if (d != static_cast<int>(d))
            throw std::runtime_error("not an integer: " + std::to_string(d));
        return static_cast<int>(d);
    }
    bool Bool() const { return Get<bool>("true or false"); }
    const std::string& String() const { return Get<std::string>("a string"); }

    static TJson Parse(std::string_view text)
    {
        TParser p { text };
        TJson j = p.Value();
        p.Space();
        if (p.at != text.size())
            p.Fail("text after the value");
        return j;
    }

    static TJson ReadFile(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + path);
        std::ostringstream text;
        text << in.rdbuf();
        return Parse(text.str());
    }

private:
    std::variant<std::monostate, bool, double, std::string, TItems, TMembers> value;

    const TJson* Find(std::string_view key) const
    {
        for (const auto& [k, v] : Members())
            if (k == key)
                return &v;
        return nullptr;
    }

    template <class T> const T& Get(const char* what) const
    {
        if (const T* v = std::get_if<T>(&value))
            return *v;
        throw std::runtime_error(std::string("not ") + what);
    }

    struct TParser {
        std::string_view text;
        std::size_t at = 0;

        [[noreturn]] void Fail(const char* what) const
        {
            throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(at));
        }
        void Space()
        {
            while (at < text.size()
                && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
                ++at;
        }
        bool Take(char c)
        {
            Space();
            if (at < text.size() && text[at] == c) {
                ++at;
                return true;
            }
            return false;
        }
        void Expect(char c)
        {
            if (!Take(c))
                Fail((std::string("expected ") + c).c_str());
        }
        bool Word(std::string_view w)
        {
            if (text.substr(at, w.size()) != w)
                return false;
            at += w.size();
            return true;
        }
        std::string String()
        {
            Expect('"');
            std::string s;
            while (at < text.size() && text[at] != '"') {
                char c = text[at++];
                if (c == '\\') {
                    if (at >= text.size())
                        break;
                    switch (c = text[at++]) {
                    case '"':
                    case '\\':
                    case '/':
                        break;
                    case 'n':
                        c = '\n';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    default:
                        Fail("an escape the fixtures do not use");
                    }
                }
                s += c;
            }
            if (!Take('"'))
                Fail("unterminated string");
            return s;
        }
        TJson Value()
        {
            TJson j;
            Space();
            if (at >= text.size())
                Fail("unexpected end");
            const char c = text[at];
            if (c == '{') {
                ++at;
                TMembers members;
                if (!Take('}')) {
                    do {
                        std::string key = String();
                        Expect(':');
                        members.emplace_back(std::move(key), Value());
                    } while (Take(','));
                    Expect('}');
                }
                j.value = std::move(members);
            } else if (c == '[') {
                ++at;
                TItems items;
                if (!Take(']')) {
                    do
                        items.push_back(Value());
                    while (Take(','));
                    Expect(']');
                }
                j.value = std::move(items);
            } else if (c == '"') {
                j.value = String();
            } else if (Word("null")) {
            } else if (Word("true")) {
                j.value = true;
            } else if (Word("false")) {
                j.value = false;
            } else {
                double d = 0.0;
                const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), d);
                if (error != std::errc {})
                    Fail("not a value");
                at = static_cast<std::size_t>(end - text.data());
                j.value = d;
            }
            return j;
        }
    };
};
