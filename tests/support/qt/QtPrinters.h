#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <ostream>

// A failing comparison of Qt strings prints their text, quoted and escaped
// as GoogleTest prints a std::string (non-ASCII UTF-8 text shown beside
// it), instead of the characters one by one as a container's elements.
// GoogleTest finds these by argument-dependent lookup, so they live in the
// global namespace with the Qt types. Every test source that compares Qt
// strings must see them (through QtTestApp.h or directly), or one program
// would print the same type two ways.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << ::testing::PrintToString(text.toStdString());
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << ::testing::PrintToString(bytes.toStdString());
}
