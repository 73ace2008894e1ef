#pragma once
// Each window test group registers itself here, once, beside its class;
// main runs them, and CMake finds the same names in the sources to make one
// ctest entry per group.

#include <QObject>

#include <utility>
#include <vector>

namespace uitest {

using GroupFactory = QObject *(*)();

// The groups in link order.
std::vector<std::pair<const char *, GroupFactory>> &TestGroups();

struct GroupRegistration {
    GroupRegistration(const char *name, GroupFactory make) { TestGroups().emplace_back(name, make); }
};

} // namespace uitest

#define REBOUND_UI_TEST_GROUP(Class)                                                                                   \
    static const ::uitest::GroupRegistration Class##Registration(#Class, []() -> QObject * { return new Class; })
