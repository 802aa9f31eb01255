/*
 * Keeps one optional replacement clock behind a mutex and answers every request for the current
 * local date-time from it. When none is set, the answer comes from the system clock through
 * localtime_r. Today and SystemToday drop the time of day. SetClockDay installs a clock that pins
 * the day but keeps the system's time of day.
 */
#include "core/Clock.h"

#include <cmath>
#include <ctime>
#include <mutex>

namespace cotalys {
namespace {

std::mutex ClockMutex;
std::function<TDateTime()> InjectedClock;

TDateTime SystemNow() {
    return UnixToLocalDateTime(static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace

TDateTime UnixToLocalDateTime(std::int64_t ASeconds) {
    const auto t = static_cast<std::time_t>(ASeconds);
    std::tm tm{};
    // If localtime_r fails, or the date it gives cannot be encoded, the plain UnixToDateTime
    // conversion is returned instead.
    if (localtime_r(&t, &tm) == nullptr) {
        return UnixToDateTime(ASeconds);
    }
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date)) {
        return UnixToDateTime(ASeconds);
    }
    // A leap second's 60 is clamped to 59 before encoding.
    TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, time);
    return date + time;
}

TDateTime Now() {
    std::function<TDateTime()> clock;
    {
        std::lock_guard<std::mutex> lock(ClockMutex);
        // Copied under the lock and called outside it, so a clock that itself calls SetClock does
        // not deadlock, and a concurrent SetClock cannot swap the function mid-call.
        clock = InjectedClock;
    }
    return clock ? clock() : SystemNow();
}

TDateTime Today() {
    return std::trunc(Now());
}

TDateTime SystemToday() {
    return std::trunc(SystemNow());
}

void SetClock(std::function<TDateTime()> AClock) {
    std::lock_guard<std::mutex> lock(ClockMutex);
    InjectedClock = std::move(AClock);
}

void SetClockDay(TDateTime ADay) {
    const TDateTime day = std::trunc(ADay);
    SetClock([day] {
        const TDateTime now = SystemNow();
        // With ADay at noon of day D, truncated to D, and the system at 18:00, this returns D +
        // 0.75.
        return day + (now - std::trunc(now));
    });
}

void ResetClock() {
    SetClock(nullptr);
}

}  // namespace cotalys
