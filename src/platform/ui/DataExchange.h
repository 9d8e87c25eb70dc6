#pragma once
// Data exchange between a dialog's members and its controls, as DoDataExchange writes it:
//
//   void DoDataExchange(ui::DataExchange& dx) override {
//       dx.Text(1133, m_nLow);
//       dx.MinMax(1133, m_nLow, 0, 255);
//       dx.Text(1068, m_strName);
//       dx.MaxChars(1068, m_strName, 8);
//       dx.CBIndex(1516, m_nMode);
//       dx.Check(1135, m_bInvert);
//   }
//
// Loading (SaveAndValidate() false) writes the members into the controls and never fails. Saving
// reads the controls; the first bad value shows the platform's message ("Please enter an integer.",
// "Please enter an integer between %d and %d.", "Please enter no more than %d characters."), puts
// the focus back in the control and stops the exchange: UpdateData then returns false and the
// members after that control keep their values.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ui {

class Dialog;

// Thrown by Fail() and caught by Dialog::UpdateData.
struct DataExchangeFailed : std::runtime_error {
    DataExchangeFailed() : std::runtime_error("data exchange failed") {}
};

class DataExchange {
  public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : dialog_(dialog), save_(saveAndValidate) {}

    bool SaveAndValidate() const { return save_; }
    Dialog& GetDialog() const { return dialog_; }

    void Text(int id, int& value);
    void Text(int id, unsigned& value);
    void Text(int id, long& value);
    void Text(int id, std::uint8_t& value);  // as an integer 0..255
    void Text(int id, double& value);
    void Text(int id, std::string& value);
    void CBIndex(int id, int& index);           // combo selection, -1 for none
    void CBString(int id, std::string& value);  // combo text (editable) or the selected item's
    void LBIndex(int id, int& index);
    void Check(int id, int& check);
    void Check(int id, bool& check);
    void Radio(int firstId, int& index);  // index of the checked radio in the group starting at firstId
    void Slider(int id, int& pos);

    // Range and length checks: saving refuses a value outside them; loading holds such a value, read
    // from a file, until the user changes it (MaxChars also limits typing when loading).
    void MinMax(int id, int value, int low, int high);
    void MinMax(int id, unsigned value, unsigned low, unsigned high);
    void MinMax(int id, long value, long low, long high);
    void MinMax(int id, double value, double low, double high);
    void MaxChars(int id, const std::string& value, int maxChars);

    // Shows nothing more; stops the exchange with focus in control `id`.
    [[noreturn]] void Fail(int id);
    // Shows `message` (caption "Error"), focuses `id`, stops the exchange.
    [[noreturn]] void Fail(int id, const std::string& message);

    // The platform's messages.
    static std::string IntegerMessage() { return "Please enter an integer."; }
    static std::string PositiveIntegerMessage() { return "Please enter a positive integer."; }
    static std::string NumberMessage() { return "Please enter a number."; }
    static std::string RangeMessage(long low, long high);
    static std::string RangeMessage(double low, double high);
    static std::string MaxCharsMessage(int maxChars);

  private:
    // A check: loading holds a value it refuses (see Dialog::UpdateData); saving refuses it with
    // "Please enter " + wants + "." unless it is such a value, untouched.
    void Validate(int id, bool passes, const std::string& wants);
    Dialog& dialog_;
    bool save_;
};

// Parses an integer as the exchange does: blanks around it, an optional sign, decimal digits.
bool ParseDialogInteger(const std::string& text, long long& value);

}  // namespace ui
