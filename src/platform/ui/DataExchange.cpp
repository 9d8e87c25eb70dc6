/*
 * Moves values between a dialog's members and its controls in the direction set by save_. Loading
 * formats each member into its control. Saving parses the control's text back and, on the first
 * bad text, shows a message, puts the focus on that control and throws DataExchangeFailed, which
 * skips the rest of DoDataExchange. Integer fields are parsed by ParseDialogInteger into a long
 * long and then checked against the target type's range; doubles go through strtod. Range and
 * length checks all pass through Validate: a load records a refused value with the dialog, and a
 * save lets that value through while the control still shows it unchanged.
 */
#include "platform/ui/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Dialog.h"

namespace ui {

namespace {

// These are the blanks allowed around a number in a field. ParseDialogInteger skips them on both
// sides, and Text(double) skips them after the number.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string FormatDouble(double value) {
    char text[64];
    // Writes DBL_DIG significant digits in %g style, so 0.5 shows as "0.5" with no trailing zeros.
    // The 64-byte buffer is far longer than such text, even with an exponent.
    std::snprintf(text, sizeof text, "%.*g", DBL_DIG, value);
    return text;
}

// What a check wants, as its message says it after "Please enter ".
std::string IntegerRange(long low, long high) {
    // For example, IntegerRange(0, 255) gives "an integer between 0 and 255", and Please turns
    // that into "Please enter an integer between 0 and 255."
    return "an integer between " + std::to_string(low) + " and " + std::to_string(high);
}

std::string NumberRange(double low, double high) {
    return "a number between " + FormatDouble(low) + " and " + FormatDouble(high);
}

std::string CharsLimit(int maxChars) {
    return "no more than " + std::to_string(maxChars) + " characters";
}

std::string Please(const std::string& wants) {
    return "Please enter " + wants + ".";
}

}  // namespace

// Accepts blanks, an optional sign, at least one digit, then only blanks. "  -42 " gives -42,
// while "", "+", "12a" and "1 2" return false and leave value untouched.
bool ParseDialogInteger(const std::string& text, long long& value) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long result = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Refuses the text once one more digit could push result past LLONG_MAX, so the
        // accumulation never overflows.
        if (result > (LLONG_MAX - 9) / 10) return false;
        result = result * 10 + (text[i] - '0');
    }
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (digits == 0 || i != text.size()) return false;
    value = negative ? -result : result;
    return true;
}

std::string DataExchange::RangeMessage(long low, long high) {
    return Please(IntegerRange(low, high));
}

std::string DataExchange::RangeMessage(double low, double high) {
    return Please(NumberRange(low, high));
}

std::string DataExchange::MaxCharsMessage(int maxChars) {
    return Please(CharsLimit(maxChars));
}

// On load, a value that passes clears any hold on the control, and a value that fails is recorded
// with the dialog together with what the field wants, for the report after the load. On save, a
// failing value is refused unless IsHeldValue finds the control still showing exactly the held
// text. So a loaded out-of-range value can be saved back untouched, but not once it has been
// edited.
void DataExchange::Validate(int id, bool passes, const std::string& wants) {
    if (!save_) {
        if (passes) {
            dialog_.ReleaseLoadedValue(id);
        } else {
            dialog_.HoldLoadedValue(id, wants);
        }
        return;
    }
    if (!passes && !dialog_.IsHeldValue(id)) Fail(id, Please(wants));
}

// The focus moves before the throw, so after UpdateData returns false the user is on the faulty
// field. The throw unwinds DoDataExchange, so members exchanged after this control keep their
// values.
void DataExchange::Fail(int id) {
    dialog_.GotoDlgCtrl(id);
    throw DataExchangeFailed();
}

void DataExchange::Fail(int id, const std::string& message) {
    dialog_.GetHost().MessageBox(message, "Error", MB_OK | MB_ICONWARNING);
    Fail(id);
}

void DataExchange::Text(int id, int& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, std::to_string(value));
        return;
    }
    // Parsing into long long first lets text outside the int range be refused instead of wrapping.
    // For example, "3000000000" parses but fails the INT_MAX test and gets the plain integer
    // message.
    long long parsed = 0;
    if (!ParseDialogInteger(dialog_.GetDlgItemText(id), parsed) || parsed < INT_MIN || parsed > INT_MAX)
        Fail(id, IntegerMessage());
    value = static_cast<int>(parsed);
}

void DataExchange::Text(int id, long& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, std::to_string(value));
        return;
    }
    long long parsed = 0;
    if (!ParseDialogInteger(dialog_.GetDlgItemText(id), parsed) || parsed < LONG_MIN || parsed > LONG_MAX)
        Fail(id, IntegerMessage());
    value = static_cast<long>(parsed);
}

void DataExchange::Text(int id, unsigned& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, std::to_string(value));
        return;
    }
    long long parsed = 0;
    // Negative text such as "-1" is refused with the positive-integer message, while "0" passes.
    if (!ParseDialogInteger(dialog_.GetDlgItemText(id), parsed) || parsed < 0 || parsed > UINT_MAX)
        Fail(id, PositiveIntegerMessage());
    value = static_cast<unsigned>(parsed);
}

void DataExchange::Text(int id, std::uint8_t& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, std::to_string(value));
        return;
    }
    long long parsed = 0;
    // There are two messages. Text that is not an integer gets the plain one; an integer such as
    // "300" gets "Please enter an integer between 0 and 255."
    if (!ParseDialogInteger(dialog_.GetDlgItemText(id), parsed)) Fail(id, IntegerMessage());
    if (parsed < 0 || parsed > 255) Fail(id, RangeMessage(0L, 255L));
    value = static_cast<std::uint8_t>(parsed);
}

void DataExchange::Text(int id, double& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, FormatDouble(value));
        return;
    }
    const std::string text = dialog_.GetDlgItemText(id);
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno only on error, so errno is cleared first. ERANGE then catches out-of-range
    // text such as "1e999".
    errno = 0;
    const double parsed = std::strtod(begin, &end);
    while (end && *end && IsBlank(*end)) ++end;
    // end == begin means no number was read, as with "" or "abc". Any character left after the
    // trailing blanks, as in "1.5x", also fails; strtod has already skipped the leading
    // whitespace.
    if (end == begin || (end && *end) || errno == ERANGE) Fail(id, NumberMessage());
    value = parsed;
}

void DataExchange::Text(int id, std::string& value) {
    if (!save_) {
        dialog_.SetDlgItemText(id, value);
        return;
    }
    // The text is taken as it stands, with no length or content check; MaxChars does the length
    // check.
    value = dialog_.GetDlgItemText(id);
}

void DataExchange::CBIndex(int id, int& index) {
    Control& combo = dialog_.GetDlgItem(id);
    if (save_) {
        index = combo.GetCurSel();
    } else {
        combo.SetCurSel(index);
    }
}

void DataExchange::CBString(int id, std::string& value) {
    Control& combo = dialog_.GetDlgItem(id);
    if (save_) {
        value = combo.GetWindowText();
        return;
    }
    if (combo.Style() & kEditable) {
        combo.SetWindowText(value);
        return;
    }
    // A non-editable combo can only show one of its items. SelectString from -1 searches the whole
    // list, and when no item matches, the selection is cleared rather than kept.
    if (combo.SelectString(-1, value) == CB_ERR) combo.SetCurSel(-1);
}

void DataExchange::LBIndex(int id, int& index) {
    // A list box is exchanged through the same GetCurSel/SetCurSel calls as a combo.
    CBIndex(id, index);
}

void DataExchange::Check(int id, int& check) {
    Control& box = dialog_.GetDlgItem(id);
    if (save_) {
        check = box.GetCheck();
    } else {
        box.SetCheck(check);
    }
}

void DataExchange::Check(int id, bool& check) {
    // Goes through the int overload. On save, any state but BST_CHECKED, such as a third state,
    // reads as false.
    int value = check ? BST_CHECKED : BST_UNCHECKED;
    Check(id, value);
    check = value == BST_CHECKED;
}

void DataExchange::Radio(int firstId, int& index) {
    // The group: the radio buttons from firstId in template order up to the next group start.
    std::vector<Control*> group;
    bool inGroup = false;
    for (Control* control : dialog_.Controls()) {
        if (control->Id() == firstId) {
            inGroup = true;
        } else if (inGroup && (control->Style() & kGroup)) {
            break;
        }
        // Only radio buttons count toward the index, so statics or other controls inside the group
        // are skipped.
        if (inGroup && control->Kind() == ControlKind::Radio) group.push_back(control);
    }
    // When firstId is absent the loop never enters the group, so group stays empty.
    if (!inGroup) dialog_.GetDlgItem(firstId);  // throws for a missing id
    if (save_) {
        // On save, index ends as the position of the last checked button, or -1 when none is
        // checked.
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED) index = static_cast<int>(i);
        return;
    }
    // On load, an index outside 0..size-1, such as -1, unchecks every button in the group.
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->SetCheck(static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED);
}

void DataExchange::Slider(int id, int& pos) {
    Control& slider = dialog_.GetDlgItem(id);
    if (save_) {
        pos = slider.GetPos();
    } else {
        slider.SetPos(pos);
    }
}

void DataExchange::MinMax(int id, int value, int low, int high) {
    // Widens to long so that the check and its message come from the long overload.
    MinMax(id, static_cast<long>(value), static_cast<long>(low), static_cast<long>(high));
}

void DataExchange::MinMax(int id, unsigned value, unsigned low, unsigned high) {
    // Compares as unsigned, so a large value is not misread as negative; the bounds are widened to
    // long only for the message text.
    Validate(id, value >= low && value <= high,
             IntegerRange(static_cast<long>(low), static_cast<long>(high)));
}

void DataExchange::MinMax(int id, long value, long low, long high) {
    Validate(id, value >= low && value <= high, IntegerRange(low, high));
}

void DataExchange::MinMax(int id, double value, double low, double high) {
    Validate(id, value >= low && value <= high, NumberRange(low, high));
}

void DataExchange::MaxChars(int id, const std::string& value, int maxChars) {
    // On load this also caps how many characters the control accepts. The check counts the chars
    // of value.size(), so an 8-char limit refuses a 9-char string.
    if (!save_) dialog_.GetDlgItem(id).SetLimitText(maxChars);
    Validate(id, static_cast<int>(value.size()) <= maxChars, CharsLimit(maxChars));
}

}  // namespace ui
