#pragma once
#include <clocale>
#include <initializer_list>
#include <string>

// Switches the numeric locale for the scope of the object.
class NumericLocale
{
public:
    explicit NumericLocale(std::initializer_list<const char*> candidates)
    {
        previous = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : candidates) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                active = name;
                return;
            }
        }
    }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    bool IsActive() const { return !active.empty(); }

private:
    std::string previous;
    std::string active;
};

// A decimal-comma locale; scripts/setup generates de_DE.UTF-8.
inline NumericLocale DecimalCommaLocale()
{
    return NumericLocale{"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
}
