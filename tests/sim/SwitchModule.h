#pragma once
// The switch module behind the simulated unit: twelve relays per bank. It takes the switch commands the
// program sends in any of their forms and answers each with the bank's status in the matching form:
//   hex sentence of PGN 127502  -> hex sentence of PGN 127501 (text network links)
//   binary 0x94 frame of 127502 -> binary 0x93 frame of 127501 (binary links)
//   "$IIXDR,S," switch sentence -> the unit's "$PZRQS,S," status sentence (serial and USB text links)
// The transducer sentence names no bank: it reaches the unit's own module, kept apart from the banks.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class SwitchModule {
  public:
    static constexpr int kSwitches = 12;

    // One command line as received, without its line end. Returns the status to send at once, or
    // nothing when the line is no switch command.
    std::string TakeLine(std::string_view line);
    // Received bytes: binary switch frames in them, also cut across calls. Returns the statuses to
    // send at once.
    std::string TakeBytes(std::string_view bytes);
    // The status of every bank commanded so far, each in the form of its last command.
    std::string Statuses() const;
    bool Empty() const { return banks_.empty(); }

    // The single status messages, for the banks' replies and for tests.
    static std::string HexStatus(int bank, const std::array<bool, kSwitches>& on);
    static std::string FrameStatus(int bank, const std::array<bool, kSwitches>& on);
    static std::string UnitStatus(const std::array<bool, kSwitches>& on);

  private:
    enum class Form { Hex, Frame, Unit };
    struct Bank {
        std::array<bool, kSwitches> on{};
        Form form = Form::Hex;
    };
    static constexpr int kUnitModule = -1;  // the key of the module the transducer sentence reaches

    // The two bits of switch k in a command's state bytes: 01 on, 00 off, others leave it.
    std::string Command(int bank, Form form, const std::uint8_t* states);
    std::string StatusOf(int bank) const;

    std::map<int, Bank> banks_;
    std::vector<std::uint8_t> carry_;  // an unfinished binary frame
};

}  // namespace sim
