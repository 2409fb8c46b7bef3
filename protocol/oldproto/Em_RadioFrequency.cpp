/*
 * Maps a radio module type to its band, rounding grid and code step, and converts the module's
 * one- or two-byte frequency codes to MHz and back. The decoders and the encoder read the limits,
 * grid, step and spacing from the record, not from the table, so SetRadioRanges must run whenever
 * the module type changes. Types 1 and 2 count signed steps above the lower edge, type 8 counts
 * channels of the record's spacing, and the other types count steps from 0 MHz. For type 8, the
 * last two-byte code is kept so that DecodeRadioFrequencyAgain can recompute the frequency after a
 * spacing change.
 */
#include "protocol/oldproto/Em_RadioFrequency.h"

#include "platform/Endian.h"

#include <cmath>

namespace Fjarnis2011 {
namespace FJParse {

namespace {

// One table row per module type, in the same units as the matching RadioRecord fields: the limits
// in MHz, the grid in kHz and the step in MHz per code unit.
struct RadioBand {
    double lower;
    double upper;
    double grid;
    double step;
};

// Bands by module type 1..8.
constexpr RadioBand kBands[8] = {
    {455.0, 467.0, 50.0, 0.05},   {410.0, 430.0, 50.0, 0.05},   {450.0, 470.0, 12.5, 0.0125},
    {410.0, 430.0, 12.5, 0.0125}, {430.0, 450.0, 12.5, 0.0125}, {450.0, 470.0, 12.5, 0.0125},
    {455.0, 463.0, 12.5, 0.0125}, {403.0, 473.0, 12.5, 0.0125},
};

// Whole units of `unitKHz` in `mhz`, rounded down, back in MHz.
double SnapDown(double mhz, double unitKHz) { return std::trunc(mhz * 1000.0 / unitKHz) * unitKHz / 1000.0; }

double Clamp(const RadioRecord& radio, double mhz) {
    if (mhz < radio.lowerLimit) return radio.lowerLimit;
    if (mhz > radio.upperLimit) return radio.upperLimit;
    return mhz;
}

bool KnownType(const RadioRecord& radio) { return radio.moduleType >= 1 && radio.moduleType <= 8; }

bool StepsAboveLowerEdge(const RadioRecord& radio) { return radio.moduleType == 1 || radio.moduleType == 2; }

// Snaps to the grid and stores.
void StoreOnGrid(RadioRecord& radio, double mhz) { radio.frequency = SnapDown(mhz, radio.grid); }

// Type 8: `code` channels of the current spacing.
void StoreChannel(RadioRecord& radio, unsigned code) {
    // The negated test also turns away a NaN spacing, not only zero or a negative one.
    if (!(radio.spacing > 0.0)) return;
    radio.frequencyCode = int32_t(code);
    radio.frequency = code * radio.spacing / 1000.0;
}

}  // namespace

void SetRadioRanges(RadioRecord& radio) {
    if (!KnownType(radio)) return;
    const RadioBand& band = kBands[radio.moduleType - 1];
    radio.lowerLimit = band.lower;
    radio.upperLimit = band.upper;
    radio.grid = band.grid;
    radio.step = band.step;
}

void DecodeRadioFrequency1(RadioRecord& radio, const uint8_t* data) {
    if (data == nullptr || !KnownType(radio) || !(radio.grid > 0.0)) return;
    const double c = data[0];
    double mhz;
    if (StepsAboveLowerEdge(radio)) {
        // For example, type 1 with code 20 gives 20 × 0.05 + 455 = 456.0 MHz, which is already on
        // the 50 kHz grid.
        mhz = c * radio.step + radio.lowerLimit;
    } else if (radio.moduleType == 8) {
        // One byte counts 12.5 kHz channels, far below the band: on the
        // spacing's channels, as the module holds it.
        if (!(radio.spacing > 0.0)) return;
        // Setting -1 here stops a later spacing reply from recomputing the frequency from an older
        // two-byte code.
        radio.frequencyCode = -1;
        radio.frequency = SnapDown(c * radio.step, radio.spacing);
        return;
    } else {
        mhz = c * radio.step;
    }
    StoreOnGrid(radio, mhz);
}

void DecodeRadioFrequency2(RadioRecord& radio, const uint8_t* data) {
    if (data == nullptr || !KnownType(radio) || !(radio.grid > 0.0)) return;
    const uint16_t raw = platform::ReadLE16(data);
    if (StepsAboveLowerEdge(radio)) {
        // Sign and magnitude: bit 15 the sign, bits 0-14 the number of steps.
        const double steps = (raw & 0x8000) ? -double(raw & 0x7FFF) : double(raw & 0x7FFF);
        StoreOnGrid(radio, steps * radio.step + radio.lowerLimit);
    } else if (radio.moduleType == 8) {
        StoreChannel(radio, raw);
    } else {
        StoreOnGrid(radio, raw * radio.step);
    }
}

void DecodeRadioFrequencyAgain(RadioRecord& radio) {
    // A one-byte decode leaves the code at -1, so this call does nothing after it.
    if (radio.moduleType != 8 || radio.frequencyCode < 0) return;
    StoreChannel(radio, unsigned(radio.frequencyCode));
}

bool EncodeRadioFrequency(const RadioRecord& radio, char* letter, uint8_t code[2], unsigned* count, double mhz) {
    if (letter == nullptr || code == nullptr || count == nullptr) return false;
    if (!KnownType(radio) || !std::isfinite(mhz)) return false;
    const bool type8 = radio.moduleType == 8;
    const double unit = type8 ? radio.spacing : radio.grid;
    if (!(unit > 0.0)) return false;

    // Adding 0.4 kHz before truncating lets a value that falls just short of a grid point reach
    // it. For example, 456.05 MHz on a 50 kHz grid gives 456050.4 / 50, which truncates to 9121
    // and so stays 456.05.
    const double g = Clamp(radio, std::trunc((mhz * 1000.0 + 0.4) / unit) * unit / 1000.0);
    if (StepsAboveLowerEdge(radio)) {
        // Multiplying by 20 turns MHz into 50 kHz steps. For example, 456.05 - 455 = 1.05, which
        // gives 21 steps and the code bytes 21, 0.
        const double steps = std::trunc((g - radio.lowerLimit) * 20.0 + 0.00001);
        const double magnitude = std::fabs(steps);
        // Bit 15 carries the sign, so the magnitude must fit in 15 bits.
        if (!(magnitude <= 0x7FFF)) return false;
        const unsigned m = unsigned(magnitude);
        *letter = 'a';
        code[0] = uint8_t(m % 256);
        code[1] = uint8_t(m / 256 + (steps < 0 ? 0x80 : 0));
    } else {
        // For example, type 3 at 455.0125 MHz with a 12.5 kHz grid gives channel 36401 (0x8E31),
        // which is written as the bytes 0x31 and 0x8E.
        const double channel = std::trunc(g / unit * 1000.0 + 0.00001);
        if (!(channel >= 0 && channel <= 0xFFFF)) return false;
        const unsigned c = unsigned(channel);
        *letter = 'm';
        code[0] = uint8_t(c % 256);
        code[1] = uint8_t(c / 256);
    }
    *count = 2;
    return true;
}

}  // namespace FJParse
}  // namespace Fjarnis2011
