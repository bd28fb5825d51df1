/*
 * Measures the mean thread CPU time of one software paint of the editor's analyzer view, first
 * with every layer on, then with single live layers off, after synthetic audio and frames have run
 * through processor and editor. The last canvas is saved as a PNG named by the first argument,
 * which must be given.
 */
#include "EditorBenchSupport.h"
#include <ctime>
// Thread CPU time in milliseconds, so work on other threads is not counted.
static double cpu(){timespec t{};clock_gettime(CLOCK_THREAD_CPUTIME_ID,&t);return t.tv_sec*1e3+t.tv_nsec*1e-6;}
int main(int, char**argv){
  juce::ScopedJuceInitialiser_GUI gui;
  OrvaneAudioProcessor processor; processor.prepareToPlay(48000,400);
  auto s = processor.settings; s.hoverGuidancePopouts=false; processor.setSettings(s);
  // With the timer and vblank callback gone, only the paints below run.
  OrvaneAudioProcessorEditor editor(processor); editor.stopTimer(); editor.vblankAttachment.reset();
  processor.applyStudioPreset(0);
  OrvaneBench::SyntheticSource source { 180.0, { { { 1.0, 0.3 }, { 7.0, 0.15 }, { 19.0, 0.2 } } }, 0.04, juce::Random (11) };
  juce::AudioBuffer<float> buffer(2,400); double clock=1e5;
  OrvaneBench::runAudioAndFrames(processor, editor, source, buffer, clock, 240);
  auto& v = editor.analyzerView;
  juce::Image canvas(juce::Image::ARGB,v.getWidth(),v.getHeight(),true,juce::SoftwareImageType());
  // Each label prints the mean of 200 paints into the same canvas.
  auto measure=[&](const char* n){ double t=0; for(int i=0;i<200;++i){ juce::Graphics g(canvas); auto t0=cpu(); v.paintEntireComponent(g, true); t+=cpu()-t0; } printf("%-20s %.3f ms\n", n, t/200); };
  measure("all");
  auto base = processor.settings;
  auto s2 = base; s2.outputPeakTrace=false; processor.setSettings(s2); measure("no peak trace");
  s2 = base; s2.liveInputSpectrum=false; processor.setSettings(s2); measure("no input");
  s2 = base; s2.processedOutputSpectrum=false; processor.setSettings(s2); measure("no output");
  s2 = base; s2.suppressionCurtain=false; processor.setSettings(s2); measure("no curtain");
  s2 = base; s2.suppressionCurtain=false; s2.liveInputSpectrum=false; s2.processedOutputSpectrum=false; s2.outputPeakTrace=false; processor.setSettings(s2); measure("none live");
  processor.setSettings(base);
  OrvaneBench::writePng(canvas, juce::File(juce::String(argv[1]) + ".png"));
}
