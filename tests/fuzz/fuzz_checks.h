// What every fuzzed run must show, whatever its input: a run-time error is an expected end,
// but then standard error holds exactly one well-formed report and status 1; otherwise
// standard error stays empty and the status is 0. A failed check aborts, which libFuzzer
// keeps as a finding.
#pragma once

#include "fake_platform.h"
#include "report_bytes.h"
#include "run_time_error.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void require(bool condition, const char* what, const std::string& detail = {}) {
    if (!condition) {
        fail(what, detail);
    }
}

// The fault number in a report, or -1 when error does not start like one.
inline int reportedNumber(const std::string& error) {
    const std::string head = "\r\nrun-time error F";
    if (error.size() < head.size() + 4 || error.compare(0, head.size(), head) != 0) {
        return -1;
    }
    int number = 0;
    for (std::size_t i = head.size(); i < head.size() + 4; ++i) {
        if (error[i] < '0' || error[i] > '9') {
            return -1;
        }
        number = number * 10 + (error[i] - '0');
    }
    return number;
}

struct AllowedFault {
    int number;
    console::StatementKind statement;
};

// Status and standard error of a finished run: clean, or one report of an allowed fault,
// written piece by piece, each piece in a write call of its own.
inline void requireCleanEndOrOneReport(int status, std::initializer_list<AllowedFault> allowed) {
    const std::string error = fake::written(fake::StandardStream::error);
    if (status == 0) {
        require(error.empty(), "status 0 but standard error was written", error);
        return;
    }
    require(status == 1, "exit status neither 0 nor 1", std::to_string(status));
    const int number = reportedNumber(error);
    for (const AllowedFault& fault : allowed) {
        if (fault.number != number) {
            continue;
        }
        require(error == reports::faultReport(number, fault.statement),
                "malformed run-time error report", error);
        // The same bytes, cut where the pieces end: CR LF, the head, the letter and number,
        // the statement and unit, the description, CR LF.
        const std::vector<std::string> expected =
            reports::faultPieces(number, fault.statement, reports::description(number));
        std::vector<std::string> actual;
        for (const fake::WriteCall& call : fake::writeCalls()) {
            if (call.stream == fake::StandardStream::error) {
                actual.push_back(call.bytes);
            }
        }
        require(actual == expected, "report not written piece by piece", error);
        return;
    }
    fail("status 1 without the report of an expected fault", error);
}

// The pieces of the report follow one another with nothing written between them, and after
// them nothing reaches standard output but the final line advance.
inline void requireNothingAfterReport() {
    bool reporting = false;
    bool reported = false;
    bool advanced = false;
    for (const fake::WriteCall& call : fake::writeCalls()) {
        if (call.stream == fake::StandardStream::error) {
            require(!reported, "standard error written again after the report ended");
            reporting = true;
            continue;
        }
        if (reporting) {
            reported = true;
        }
        if (reported) {
            require(call.bytes == "\r\n", "standard output written after the report", call.bytes);
            require(!advanced, "two line advances after the report");
            advanced = true;
        }
    }
}

} // namespace fuzzcheck
