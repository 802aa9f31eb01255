#pragma once

#include <streambuf>

namespace cotalys {

// A stream buffer that passes text on to ATarget with every CR LF written as a bare LF: what the
// command line prints has the line ends of terminals, grep, awk and cron mail, while the report
// files keep their CR LF.
class TLineFeedBuffer : public std::streambuf {
public:
    explicit TLineFeedBuffer(std::streambuf* ATarget) : FTarget(ATarget) {}
    // Passes on a CR still held back.
    ~TLineFeedBuffer() override;
    TLineFeedBuffer(const TLineFeedBuffer&) = delete;
    TLineFeedBuffer& operator=(const TLineFeedBuffer&) = delete;

protected:
    int_type overflow(int_type AChar) override;
    int sync() override;

private:
    std::streambuf* FTarget;
    bool FHeldReturn = false;  // a CR written last, passed on unless a LF follows
};

}  // namespace cotalys
