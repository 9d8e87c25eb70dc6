/*
 * Serves as the far end of a pseudo-terminal for the flash tests. The constructor opens the pair,
 * makes the program's side raw and starts Run on a thread. Run polls the master and splits what
 * arrives into commands by CommandLength. Answer records and answers each command, and only then
 * does Run echo the bytes and send the answers. The test thread reads the record and the flash
 * model through accessors that take the same mutex as Answer. A standard chip writes bank 0 only
 * after an unlock through register 0x0FF8, and a Z16 chip writes either bank only after a mass
 * erase; the destructor stops and joins the thread before closing the master.
 */
#pragma once
// A processor's on-chip debugger at the far end of a pseudo-terminal: it echoes every byte on the
// single wire, answers the commands of the two chip kinds from a small flash model, and records what
// it was sent and at which line speed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/SerialPort.h"

namespace ocdtest {

class OcdPeer {
  public:
    enum class Chip { Standard, Z16 };
    struct Command {
        std::vector<std::uint8_t> bytes;
        int baud;  // the line speed the program had set when it came
    };

    explicit OcdPeer(Chip chip) : chip_(chip) {
        flash_[0].fill(0xA5);
        flash_[1].fill(0x5A);
        int slave = -1;
        // If the pair cannot be opened, no thread starts and master_ stays -1, which the
        // destructor checks before closing.
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
        char name[128] = {};
        ::ptsname_r(master_, name, sizeof name);
        path_ = name;
        // Raw mode on the program's side lets every byte through unchanged. Closing it here leaves
        // the program to open it by path.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }
    ~OcdPeer() {
        // Run checks stop_ at least every 5 ms, so the join returns promptly.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
    }
    OcdPeer(const OcdPeer&) = delete;
    OcdPeer& operator=(const OcdPeer&) = delete;

    const std::string& Path() const { return path_; }
    int MasterFd() const { return master_; }

    // Knobs: a silent wire; an erase that never ends; the Z16 identity byte.
    std::atomic<bool> silent{false};
    std::atomic<bool> neverReady{false};
    std::atomic<int> identity{0xC1};
    // MassErase copies this into busy_, and each status read then uses up one.
    int erasePolls = 3;  // status reads that say "busy" after a mass erase

    std::vector<Command> Commands() const {
        std::lock_guard lock(mx_);
        return commands_;
    }
    std::uint8_t Flash(int bank, unsigned address) const {
        std::lock_guard lock(mx_);
        // The bank must be 0 or 1, and the address wraps at 64 KiB.
        return flash_[static_cast<std::size_t>(bank)][address & 0xFFFF];
    }
    void SetFlash(int bank, unsigned address, std::uint8_t value) {
        std::lock_guard lock(mx_);
        flash_[static_cast<std::size_t>(bank)][address & 0xFFFF] = value;
    }
    bool Erased() const {
        std::lock_guard lock(mx_);
        return erased_;
    }
    bool WriteRefused() const {
        std::lock_guard lock(mx_);
        return writeRefused_;
    }

  private:
    void Run() {
        std::vector<std::uint8_t> pending;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            std::uint8_t buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            // A silent peer reads and drops everything, so nothing is recorded or echoed.
            if (silent) continue;
            // Commands are taken (and recorded) before their echo goes back, so a test sees every
            // command the program has had its echo for.
            pending.insert(pending.end(), buf, buf + n);
            std::vector<std::uint8_t> answers;
            for (;;) {
                const std::size_t length = CommandLength(pending);
                // An incomplete command stays in pending and is finished by the next read.
                if (length == 0 || pending.size() < length) break;
                std::vector<std::uint8_t> command(pending.begin(),
                                                  pending.begin() + static_cast<long>(length));
                pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
                const std::vector<std::uint8_t> answer = Answer(command);
                answers.insert(answers.end(), answer.begin(), answer.end());
            }
            // The echo of the whole chunk goes first and then the answers in command order, as on
            // the single wire.
            Send(buf, static_cast<std::size_t>(n));  // the wire echoes
            Send(answers.data(), answers.size());
        }
    }

    void Send(const std::uint8_t* bytes, std::size_t n) {
        std::size_t done = 0;
        // Stops with bytes still unsent once the peer is stopping.
        while (done < n && !stop_) {
            const ssize_t w = ::write(master_, bytes + done, n - done);
            if (w > 0) {
                done += static_cast<std::size_t>(w);
            } else {
                pollfd writable{master_, POLLOUT, 0};  // the terminal is full: wait until it takes more
                ::poll(&writable, 1, 100);
            }
        }
    }

    // Bytes the command that starts the buffer takes; 0 while that is not known yet.
    std::size_t CommandLength(const std::vector<std::uint8_t>& b) const {
        if (b.empty()) return 0;
        const std::uint8_t c = b[0];
        if (chip_ == Chip::Z16) {
            if (c == 0x03) return 2;
            if ((c & 0xF0) == 0xA0) return 6;
            if ((c & 0xF0) == 0xB0)
                return b.size() < 2 ? 0 : 6 + ((static_cast<std::size_t>(b[1]) << 4) | (c & 0x0F));
            // Every other Z16 byte, such as 0x80 or 0x00, is a one-byte command.
            return 1;
        }
        switch (c) {
            case 0x04:
                return 2;
            case 0x08:
                // 0x08 writes b[3] bytes after a 4-byte header, so 0x08 0x0F 0xF8 0x04 takes 8
                // bytes.
                return b.size() < 4 ? 0 : 4 + b[3];
            case 0x09:
                return 4;
            case 0x0A:
                // 0x0A carries a 16-bit length in b[3] and b[4] after a 5-byte header.
                return b.size() < 5 ? 0 : 5 + (static_cast<std::size_t>(b[3]) << 8 | b[4]);
            case 0x0B:
                return 5;
            default:
                return 1;
        }
    }

    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& c) {
        std::lock_guard lock(mx_);
        // The speed is read from the master when the command completes, and the program's setting
        // on the shared terminal is seen from there.
        commands_.push_back({c, io::GetLineSpeed(master_)});
        return chip_ == Chip::Z16 ? AnswerZ16(c) : AnswerStandard(c);
    }

    std::vector<std::uint8_t> AnswerStandard(const std::vector<std::uint8_t>& c) {
        switch (c[0]) {
            case 0x80:
                return {0x00};
            case 0x05:
                // Returns the value that the last 0x04 command stored.
                return {control_};
            case 0x04:
                control_ = c[1];
                return {};
            case 0x00:
                return {0x01, 0x22};
            case 0x08: {
                const unsigned reg = static_cast<unsigned>(c[1]) << 8 | c[2];
                // Only register 0x0FF8 has an effect: its first data byte goes to FlashControl.
                if (reg == 0x0FF8) FlashControl(c[4]);
                return {};
            }
            case 0x09:
                // Answers c[3] bytes, all 1 while busy. Busy runs once per command, so one read
                // uses up one busy step.
                return std::vector<std::uint8_t>(c[3], Busy() ? 0x01 : 0x00);
            case 0x0A: {
                const unsigned a = static_cast<unsigned>(c[1]) << 8 | c[2];
                // A write to locked flash is dropped and remembered; otherwise the data from byte
                // 5 on lands in bank 0.
                if (!unlocked_)
                    writeRefused_ = true;
                else
                    for (std::size_t i = 5; i < c.size(); ++i) flash_[0][(a + i - 5) & 0xFFFF] = c[i];
                return {};
            }
            case 0x0B: {
                const unsigned a = static_cast<unsigned>(c[1]) << 8 | c[2];
                const unsigned n = static_cast<unsigned>(c[3]) << 8 | c[4];
                std::vector<std::uint8_t> data;
                // Reads n bytes from bank 0, wrapping at 64 KiB.
                for (unsigned i = 0; i < n; ++i) data.push_back(flash_[0][(a + i) & 0xFFFF]);
                return data;
            }
            case 0x0E:
                return {0x12, 0x34};
            default:
                return {};
        }
    }

    void FlashControl(std::uint8_t value) {
        // Unlocking takes 0x73 and then 0x8C, and 0x63 erases only while unlocked. Any other
        // value, or 0x8C without 0x73 before it, relocks, so kUnlock's 0x00, 0x00, 0x73, 0x8C ends
        // unlocked.
        if (value == 0x73)
            unlockStage_ = 1;
        else if (value == 0x8C && unlockStage_ == 1)
            unlocked_ = true;
        else if (value == 0x63 && unlocked_)
            MassErase();
        else {
            unlockStage_ = 0;
            unlocked_ = false;
        }
    }

    void MassErase() {
        flash_[0].fill(0xFF);
        flash_[1].fill(0xFF);
        erased_ = true;
        busy_ = erasePolls;
    }
    bool Busy() {
        // neverReady keeps every status read busy, so an erase never finishes.
        if (neverReady) return true;
        if (busy_ > 0) {
            --busy_;
            return true;
        }
        return false;
    }

    std::vector<std::uint8_t> AnswerZ16(const std::vector<std::uint8_t>& c) {
        const std::uint8_t op = c[0];
        if (op == 0x80) return {};
        // The third version byte is the identity the tests can change.
        if (op == 0x00) return {0x08, 0x02, static_cast<std::uint8_t>(identity.load())};
        if (op == 0x03) return {0x00};
        if (op == 0x01 || op == 0x02) return {0x00, 0x00};
        // The remaining commands are the 0xA_ and 0xB_ forms, with the bank in c[3] and the
        // address in c[4] and c[5].
        const unsigned bank = c[3];
        const unsigned a = static_cast<unsigned>(c[4]) << 8 | c[5];
        if ((op & 0xF0) == 0xA0) {
            // Bank 0xFF is the status read: the busy flag, then 0x00.
            if (bank == 0xFF) return {static_cast<std::uint8_t>(Busy() ? 0x01 : 0x00), 0x00};  // status
            std::vector<std::uint8_t> data;
            // Other banks return 16 bytes from bank & 1, followed by 0x00.
            for (unsigned i = 0; i < 16; ++i) data.push_back(flash_[bank & 1][(a + i) & 0xFFFF]);
            data.push_back(0x00);
            return data;
        }
        // Writes to 0xE066 and 0xE060 of bank 0xFF get fixed answers without being stored; the
        // second one starts the mass erase.
        if (bank == 0xFF && a == 0xE066) return {0x85};
        if (bank == 0xFF && a == 0xE060) {
            MassErase();
            return {0x29};
        }
        // Until an erase, writes are refused and remembered. After it, the data from byte 6 on
        // lands in bank & 1.
        if (!erased_)
            writeRefused_ = true;
        else
            for (std::size_t i = 6; i < c.size(); ++i) flash_[bank & 1][(a + i - 6) & 0xFFFF] = c[i];
        return {0x00};
    }

    Chip chip_;
    int master_ = -1;
    std::string path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mx_;
    std::vector<Command> commands_;
    // Two 64 KiB banks, which the constructor fills with 0xA5 and 0x5A.
    std::array<std::array<std::uint8_t, 0x10000>, 2> flash_{};
    std::uint8_t control_ = 0;
    // Set to 1 by 0x73 and reset by any control value that relocks.
    int unlockStage_ = 0;
    bool unlocked_ = false;
    // Set by a mass erase and never cleared; it gates the Z16 writes.
    bool erased_ = false;
    bool writeRefused_ = false;
    // Busy status reads still to be reported after an erase.
    int busy_ = 0;
};

}  // namespace ocdtest
