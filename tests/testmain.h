#pragma once

// Several test classes share one executable per source folder: each registers itself here and the
// shared main runs them all.
#include <QObject>
#include <functional>
#include <vector>

namespace TestRegistry {
using Factory = std::function<QObject*()>;
std::vector<std::pair<const char*, Factory>>& all();
struct Registrar {
    Registrar(const char* name, Factory f) { all().emplace_back(name, std::move(f)); }
};
} // namespace TestRegistry

#define CANTORIX_TEST(Class) \
    static TestRegistry::Registrar registrar_##Class(#Class, [] { return static_cast<QObject*>(new Class); });
