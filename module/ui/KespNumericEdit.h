// The numeric edit control of every parameter field, and the crash log it writes instead of
// letting an exception escape.
#pragma once

#include "vcl/StdCtrls.h"

#include <cstdint>

enum TKespValueType : uint8_t { vtInteger = 0, vtFloat = 1 };
enum TKespConvertType : uint8_t {
    ctMM = 0,
    ctM = 1,
    ctInch = 2,
    ctYard = 3,
    ctMM2 = 4,
    ctM2 = 5,
    ctInch2 = 6,
    ctYard2 = 7
};

// Holds Value in base units (millimetres for lengths) and shows Value * Koef.
class TKespNumericEdit : public vcl::TEdit {
    Q_OBJECT
public:
    explicit TKespNumericEdit(vcl::TComponent* AOwner);
    ~TKespNumericEdit() override;

    uint8_t Decimal() const { return FDecimal; }
    void SetDecmail(uint8_t value);
    TKespValueType ValueType() const { return FValueType; }
    void SetValueType(TKespValueType value);
    TKespConvertType ConvertTo() const { return FConvertTo; }
    void SetConvertType(TKespConvertType value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value);
    double Value() const { return FValue; }
    void SetValue(double value);
    bool EnableConvert() const { return FEnableConvert; }
    void SetEnableConvert(bool value) { FEnableConvert = value; }
    double MinKoef() const { return FMinKoef; }
    void SetMinKoef(double value);
    double MaxKoef() const { return FMaxKoef; }
    void SetMaxKoef(double value);
    double Koef() const { return FKoef; }
    void SetKoef(double value);

    double CheckValue(double x);
    double CheckKValue(double x);
    bool IsNumText(const rtl::UnicodeString& text);
    bool IsValidChar(char16_t key);

    void Change() override;
    void KeyPress(char16_t& key) override;
    void WMKillFocus() override;
    void DoEnter() override;

private:
    // The text is a number the control takes and converts.
    bool IsNumber(const rtl::UnicodeString& text);
    rtl::UnicodeString DisplayText(double x) const;
    void Log(const char16_t* message);
    void Rewrite(double shown);

    bool StopCheck = false;
    bool FromEdit = false;
    bool FEnableConvert = false;
    double FMinValue = 0, FMaxValue = 0;
    double FValue = 0;
    double FEnterValue = 0; // Value when the focus came (or when last set): what a refused text leaves
    double FMinKoef = 0.001, FMaxKoef = 1000.0;
    double FKoef = 1.0;
    uint8_t FDecimal = 2;
    TKespValueType FValueType = vtInteger;
    TKespConvertType FConvertTo = ctMM;
};

// Appends a line to "c:\kesp\log.txt": short date, three blanks, long time, two blanks, the
// message, CR LF, in the ANSI code page. Failures are swallowed.
void WriteLog(const rtl::UnicodeString& message);
