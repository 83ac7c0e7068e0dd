#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "calc/Classic.h"
#include "calc/Dosing.h"
#include "calc/Train.h"
#include "calc/IndexCalculator.h"
#include "calc/IonPairs.h"
#include "calc/PairCoefficients.h"
#include "calc/StandardMethods.h"
#include "runtime/NaturalLog.h"
#include "runtime/NumberText.h"
#include "tests/MemoryFieldStore.h"

namespace {

void fillWorkedExample(MemoryFieldStore &store)
{
    store.setText(QStringLiteral("Text1"), QStringLiteral("25"));
    store.setText(QStringLiteral("Text2"), QStringLiteral("7.5"));
    store.setText(QStringLiteral("Text3"), QStringLiteral("500"));
    store.setText(QStringLiteral("Text4"), QStringLiteral("200"));
    store.setText(QStringLiteral("Text5"), QStringLiteral("150"));
}

void wholeCalculation(benchmark::State &state)
{
    MemoryFieldStore store;
    fillWorkedExample(store);
    for (auto _ : state) {
        IndexCalculator::run(store);
        benchmark::DoNotOptimize(store);
    }
}
BENCHMARK(wholeCalculation);

// The same on the five texts themselves, as a corvane-batch row runs it.
void calculationOnTexts(benchmark::State &state)
{
    const QString temperature = QStringLiteral("25");
    const QString pH = QStringLiteral("7.5");
    const QString tds = QStringLiteral("500");
    const QString hardness = QStringLiteral("200");
    const QString alkalinity = QStringLiteral("150");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            calc::classic::calculate(temperature, pH, tds, hardness, alkalinity));
}
BENCHMARK(calculationOnTexts);

// The Standard Methods index, CCPP and its pH, and the Aggressive Index for
// one water, as a batch row would ask for them.
void standardMethods(benchmark::State &state, double celsius, double pH, double tds, double calcium,
                     double alkalinity)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(celsius);
        benchmark::DoNotOptimize(pH);
        benchmark::DoNotOptimize(tds);
        benchmark::DoNotOptimize(calcium);
        benchmark::DoNotOptimize(alkalinity);
        benchmark::DoNotOptimize(
            calc::standardMethods::calculate(celsius, pH, tds, calcium, alkalinity));
    }
}
// The worked example, and a strongly aggressive water far from its
// equilibrium pH, the longest search among ordinary waters.
BENCHMARK_CAPTURE(standardMethods, workedExample, 25.0, 7.5, 500.0, 200.0, 150.0);
BENCHMARK_CAPTURE(standardMethods, aggressive, 5.0, 6.0, 40.0, 10.0, 8.0);

// A sample dosed, as a batch row with a dose would ask for it: from its
// five numbers to every reading of the water after the dose.
constexpr calc::Measurements Aggressive{25, 7.0, 200, 100, 100};

void rowsPerSecond(benchmark::State &state)
{
    state.counters["rows/s"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void fixedDose(benchmark::State &state)
{
    const calc::dosing::Chemical &naoh = calc::dosing::Chemicals[0];
    for (auto _ : state) {
        calc::Measurements sample = Aggressive;
        benchmark::DoNotOptimize(sample);
        const calc::WaterResult water = calc::sampleWater(sample);
        const calc::dosing::DoseResult dosed = calc::dosing::afterDose(water.water, naoh, 12.5);
        benchmark::DoNotOptimize(calc::readingsOf(dosed.water));
    }
    rowsPerSecond(state);
}
BENCHMARK(fixedDose);

// The dose of NaOH that brings the worked example to a target, and every
// reading of the water it gives: the scan's cost is the target's reading,
// from the pH alone to the CCPP's search at every dose.
void targetDose(benchmark::State &state, calc::Reading quantity, double target)
{
    const calc::dosing::Chemical &naoh = calc::dosing::Chemicals[0];
    for (auto _ : state) {
        calc::Measurements sample = Aggressive;
        benchmark::DoNotOptimize(sample);
        const calc::WaterResult water = calc::sampleWater(sample);
        const calc::dosing::DoseResult dosed
            = calc::dosing::doseToTarget(water.water, naoh, quantity, target);
        benchmark::DoNotOptimize(calc::readingsOf(dosed.water));
    }
    rowsPerSecond(state);
}
BENCHMARK_CAPTURE(targetDose, pH8, calc::Reading::Ph, 8.0);
BENCHMARK_CAPTURE(targetDose, langelier0, calc::Reading::Langelier, 0.0);
BENCHMARK_CAPTURE(targetDose, saturationIndex0, calc::Reading::SaturationIndex, 0.0);
BENCHMARK_CAPTURE(targetDose, ccpp4, calc::Reading::Ccpp, 4.0);

// The worked example at 60 °C and every reading there.
void oneTemperature(benchmark::State &state)
{
    for (auto _ : state) {
        calc::Measurements sample = Aggressive;
        benchmark::DoNotOptimize(sample);
        const calc::WaterResult water = calc::sampleWater(sample);
        const calc::WaterResult hot = calc::atTemperature(water.water, 60.0);
        benchmark::DoNotOptimize(calc::readingsOf(hot.water));
    }
    rowsPerSecond(state);
}
BENCHMARK(oneTemperature);

// A three-step train with one target, as a batch row with --step asks for
// it: a blend, lime to SI (SM) 0 and the air, then every reading after it.
void train(benchmark::State &state)
{
    std::vector<calc::train::Step> steps;
    for (const char *text : {"blend 30% with 15,7.8,300,150,150", "dose Ca(OH)2 to SI=0", "air"})
        steps.push_back(*calc::train::stepNamed(text).step);
    for (auto _ : state) {
        calc::Measurements sample = Aggressive;
        benchmark::DoNotOptimize(sample);
        calc::Water water = calc::sampleWater(sample).water;
        for (const calc::train::Step &step : steps)
            water = calc::train::apply(water, step).water.water;
        benchmark::DoNotOptimize(calc::readingsOf(water));
    }
    rowsPerSecond(state);
}
BENCHMARK(train);

// A cooling tower's cycles to SI (SM) 1.5 on a soft make-up.
void cyclesToTarget(benchmark::State &state)
{
    for (auto _ : state) {
        calc::Measurements sample{30, 7.2, 300, 80, 60};
        benchmark::DoNotOptimize(sample);
        const calc::WaterResult water = calc::sampleWater(sample);
        const calc::train::TargetResult cycles
            = calc::train::cyclesToTarget(water.water, calc::Reading::SaturationIndex, 1.5);
        benchmark::DoNotOptimize(calc::readingsOf(cycles.water));
    }
    rowsPerSecond(state);
}
BENCHMARK(cyclesToTarget);

// The ion-pair model beside Standard Methods, as a batch row with
// --model pairs --standard-methods asks for it: the Standard Methods
// readings and, from the same five numbers, SI (pairs) and CCPP (pairs).
// The goal is at least half the rate of Standard Methods alone.
void standardMethodsAlone(benchmark::State &state, calc::Measurements m)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(
            calc::standardMethods::calculate(m.celsius, m.pH, m.tds, m.calcium, m.alkalinity));
    }
    rowsPerSecond(state);
}

void withPairs(benchmark::State &state, calc::Measurements m, double sulfate)
{
    m.sulfate = sulfate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(
            calc::standardMethods::calculate(m.celsius, m.pH, m.tds, m.calcium, m.alkalinity));
        const calc::WaterResult water = calc::sampleWater(m, calc::Model::IonPairs);
        benchmark::DoNotOptimize(calc::ionPairs::readingsOf(water.water));
    }
    rowsPerSecond(state);
}
// The worked example; a hard water with 200 mg/L of sulfate.
constexpr calc::Measurements WorkedExample{25, 7.5, 500, 200, 150};
constexpr calc::Measurements HardSulfate{25, 7.2, 720, 375, 70};
BENCHMARK_CAPTURE(standardMethodsAlone, workedExample, WorkedExample);
BENCHMARK_CAPTURE(withPairs, workedExample, WorkedExample, 0.0);
BENCHMARK_CAPTURE(standardMethodsAlone, hardSulfate, HardSulfate);
BENCHMARK_CAPTURE(withPairs, hardSulfate, HardSulfate, 200.0);

// --model pairs --dose NaOH --target SI=0: the scan with the pairs, and
// every reading of the water it gives (goal: 5,000 rows/s).
void pairDoseToSaturation(benchmark::State &state, calc::Measurements m, double sulfate)
{
    const calc::dosing::Chemical &naoh = calc::dosing::Chemicals[0];
    m.sulfate = sulfate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        const calc::WaterResult water = calc::sampleWater(m, calc::Model::IonPairs);
        const calc::dosing::DoseResult dosed = calc::dosing::doseToTarget(
            water.water, naoh, calc::Reading::SaturationIndexPairs, 0.0);
        benchmark::DoNotOptimize(calc::readingsOf(dosed.water));
    }
    rowsPerSecond(state);
}
BENCHMARK_CAPTURE(pairDoseToSaturation, aggressive, Aggressive, 0.0);
BENCHMARK_CAPTURE(pairDoseToSaturation, hardSulfate, HardSulfate, 200.0);
BENCHMARK_CAPTURE(targetDose, saturationIndex0Sm, calc::Reading::SaturationIndex, 0.0);

void textToNumber(benchmark::State &state)
{
    const QString text = QStringLiteral("7.48108447356298");
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime::Num(text));
}
BENCHMARK(textToNumber);

void numberToText(benchmark::State &state)
{
    double value = 7.48108447356298;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(runtime::Str(value));
    }
}
BENCHMARK(numberToText);

// The logarithm on the values a calculation meets (T + 273, TDS, hardness,
// alkalinity), the correctly rounded one against the C library's.
const std::vector<double> &logArguments()
{
    static const std::vector<double> arguments = [] {
        std::vector<double> values;
        for (int i = 0; i < 1024; ++i)
            values.push_back(i % 4 == 0 ? 273.0 + i * 0.0879 : 5.0 + i * 8.77);
        return values;
    }();
    return arguments;
}

void logarithm(benchmark::State &state, double (*log)(double))
{
    const std::vector<double> &arguments = logArguments();
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : arguments)
            sum += log(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(arguments.size()));
}
BENCHMARK_CAPTURE(logarithm, correctlyRounded, runtime::naturalLog);
BENCHMARK_CAPTURE(logarithm, cLibrary, static_cast<double (*)(double)>(std::log));

} // namespace

BENCHMARK_MAIN();
