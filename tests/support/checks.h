/*
 * A condition or comparison goes to QTest's own verify and compare functions, which record a
 * failure with the file and line where the macro stands, and the enclosing function then returns
 * false. The macros therefore fit only functions that can return false, and a caller that ignores
 * the result lets the test run on. The do/while wrapper makes each use one statement, so it can
 * follow an if without braces.
 */
#pragma once
// Checks for helpers that return bool: a failed check is reported where it
// happened and makes the helper return false, so the caller's QVERIFY stops the test.
#include <QTest>

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, "", __FILE__, __LINE__))                         \
            return false;                                                                                              \
    } while (false)

// The message is an ordinary argument, so it is built even when the check passes; it must not
// depend on the failure having happened.
#define CHECK2(condition, message)                                                                                     \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(condition), #condition, (message), __FILE__, __LINE__))                  \
            return false;                                                                                              \
    } while (false)

// Prefer this to CHECK(a == b), because the report can then show both values. Each argument is
// evaluated once.
#define CHECK_COMPARE(actual, expected)                                                                                \
    do {                                                                                                               \
        if (!QTest::qCompare(actual, expected, #actual, #expected, __FILE__, __LINE__))                                \
            return false;                                                                                              \
    } while (false)

// Waits up to five seconds for `condition`, like QTRY_VERIFY.
#define CHECK_TRY(condition)                                                                                           \
    do {                                                                                                               \
        if (!QTest::qWaitFor([&] { return static_cast<bool>(condition); }))                                            \
            CHECK(condition);                                                                                          \
    } while (false)
