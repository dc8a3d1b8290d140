#pragma once

#include <QCoro/QCoroTask>

#include <QString>

class QLoggingCategory;

namespace lexo {

class CrashReporter;

// Runs work that nobody awaits (a setting pushed to the account, a thread marked read) to its end.
// Its failure is the one kind that is logged and not shown: an error line on `category`,
// "<what> failed · <description>", and one of ours is also reported, with `what` as its hint. A
// request given up on (cancelled, as at quit) is no failure: a debug line only. Never throws;
// `reporter` must outlive the work.
QCoro::Task<> detached(QCoro::Task<> work, CrashReporter &reporter, const QLoggingCategory &category, QString what);

} // namespace lexo
