#pragma once
// A serial port with the behaviour the unit links were written against: COM numbers, an exclusive
// open, raw 8N1, read and write time-outs counted the way the unit maker's programs count them
// (a total budget plus a gap between bytes), writes that return only once the bytes have left,
// purges, queued-byte counts and the modem lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace io {

class SettingsStore;

// Read: the call ends when n bytes came, when the total budget (constant + perByte * n) is spent,
// or when more than interval ms pass between two bytes after the first. Write: the bytes must have
// left within constant + perByte * n. A zero budget means "no limit" for that part.
struct CommTimeouts {
    unsigned readIntervalMs = 0;
    unsigned readPerByteMs = 0;
    unsigned readConstantMs = 0;
    unsigned writePerByteMs = 0;
    unsigned writeConstantMs = 0;
};

// "\\.\COM10", "\\\\.\\COM10" or "COM10" -> 10. Anything else -> none.
std::optional<int> ParseComName(std::string_view path);
// The fixed map: COM1-32 -> /dev/ttyS0-31, COM33-64 -> /dev/ttyUSB0-31, COM65-96 -> /dev/ttyACM0-31.
// Empty outside 1..96.
std::string DefaultComDevice(int comNumber);
// A COM name becomes the device the settings map it to ([ComPorts] COMn=...), else the fixed map;
// any other text is taken as a device path as it is.
std::string ResolveSerialDevice(const std::string& path, const SettingsStore* settings);

// Sets any line speed, the odd ones (57800, 210400) included. False with errno set on failure.
bool SetLineSpeed(int fd, int baud);
// The output line speed set on fd, -1 when it cannot be read.
int GetLineSpeed(int fd);

class SerialPort {
  public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing and locks it against every other opener.
    bool Open(const std::string& device);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // errno of the last failed call.
    int LastError() const { return lastError_; }

    // Raw 8 data bits, no parity, 1 stop bit, no flow control of any kind, DTR dropped.
    bool Configure(int baud);
    bool SetBaudRate(int baud);
    void SetTimeouts(const CommTimeouts& timeouts) { timeouts_ = timeouts; }
    const CommTimeouts& Timeouts() const { return timeouts_; }

    // Modem lines and BREAK. Pseudo-terminals have no modem lines; those calls fail there.
    bool SetRts(bool on);
    bool SetDtr(bool on);
    bool SetBreak(bool on);

    // Discards unread input (rx) and bytes not yet sent (tx). On a pseudo-terminal only rx: its
    // written bytes already belong to the far end.
    bool Purge(bool rx, bool tx);
    int InQueue();   // bytes received and not yet read, -1 on failure
    int OutQueue();  // bytes written and not yet sent, -1 on failure

    // Reads up to n bytes under the read time-outs. A time-out is success with fewer bytes; only a
    // failing wait or read is a failure. wakeFd (optional) ends the wait early when it turns readable.
    bool Read(void* buffer, std::size_t n, std::size_t& got, int wakeFd = -1);
    // Writes n bytes and waits until they have left the port, within the write time-outs.
    // A time-out is success with the count written so far.
    bool Write(const void* buffer, std::size_t n, std::size_t& written);
    // Waits until the transmit queue is empty or timeoutMs pass (negative: no limit).
    // Devices that cannot report their queue count as empty.
    bool WaitTxEmpty(int timeoutMs);

  private:
    bool Fail();
    int fd_ = -1;
    int lastError_ = 0;
    bool isPty_ = false;
    CommTimeouts timeouts_;
};

}  // namespace io
