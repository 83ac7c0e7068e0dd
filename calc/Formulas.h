#pragma once

// The formulas of the classic calculation, each a step that
// calc/ClassicSteps.h runs on numbers read from its texts. The coefficients
// are named as calc/Coefficients.h names them, which holds their values;
// log is the logarithm to the base LogBase. Every logarithm fails as
// runtime::Log does, with an invalid-argument RunTimeError.
namespace calc::formula {

// A = (log TDS - TdsOffset) / TdsDivisor, TDS in mg/L.
double termA(double tds);
// B = TemperatureFactor log(T + KelvinOffset) + TemperatureOffset, T in
// degrees Celsius.
double termB(double celsius);
// C = log Ca - CalciumOffset, calcium hardness as CaCO3 in mg/L.
double termC(double hardness);
// D = log Alk, M-alkalinity as CaCO3 in mg/L.
double termD(double alkalinity);
// pHs = (SaturationOffset + A + B) - (C + D).
double saturationPh(double a, double b, double c, double d);
// pHeq = EquilibriumSlope log Alk + EquilibriumOffset.
double equilibriumPh(double alkalinity);
// The indices, from pHs and pHeq as their boxes show them: Ryznar
// 2 pHs - pH, Langelier pH - pHs, Puckorius 2 pHs - pHeq.
double ryznar(double pHs, double pH);
double langelier(double pH, double pHs);
double puckorius(double pHs, double pHeq);

} // namespace calc::formula
