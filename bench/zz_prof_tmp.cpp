/*
 * Paints the editor 600 times at a chosen theme and size, each after one audio block and one
 * motion frame. The clip is cut down to the analyzer, the meters, and the wordmark with its logo,
 * so a profiler sees the steady per-frame cost.
 */
#include "EditorBenchSupport.h"
#include <cstdio>
int main(int argc, char**argv){
  juce::ScopedJuceInitialiser_GUI gui;
  OrvaneAudioProcessor processor; processor.prepareToPlay(48000,400);
  // Arguments are theme index, width and height, with defaults 0, 1140 and 660; the theme must
  // index the theme list.
  int theme = argc>1? atoi(argv[1]):0; int W = argc>2? atoi(argv[2]):1140; int H = argc>3? atoi(argv[3]):660;
  processor.uiThemeIndex = theme; processor.uiGlowArgb = OrvaneTheme::getAllThemes()[(size_t)theme].c12.getARGB();
  auto s = processor.settings; s.hoverGuidancePopouts=false; processor.setSettings(s);
  OrvaneAudioProcessorEditor editor(processor); editor.stopTimer(); editor.vblankAttachment.reset();
  processor.applyStudioPreset(0);
  editor.setSize(W,H);
  juce::Image canvas(juce::Image::ARGB,W,H,true,juce::SoftwareImageType());
  OrvaneBench::SyntheticSource source { 180.0, { { { 1.0, 0.3 }, { 7.0, 0.15 }, { 19.0, 0.2 } } }, 0.04, juce::Random (11) };
  juce::AudioBuffer<float> buffer(2,400); double clock=1e5;
  for(int r=0;r<600;++r){
    OrvaneBench::runAudioBlock(processor, source, buffer);
    // At 8.3 ms per frame, this is about 120 frames a second.
    clock += 8.3; editor.tickMotionFrame(clock);
    juce::Graphics g(canvas);
    juce::RectangleList<int> rl; rl.add(editor.analyzerView.getBounds()); rl.add(editor.inMeter.getBounds().getUnion(editor.outMeter.getBounds())); rl.add(editor.wordmark.getBounds().getUnion(editor.logoButton.getBounds()));
    g.reduceClipRegion(rl);
    editor.paintEntireComponent(g,true); }
}
