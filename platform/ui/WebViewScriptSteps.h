#pragma once

#include <QString>

namespace platform {

class WebView;

// A real mouse click on the first link of the page whose visible text is `text`, scrolled into
// view first. Answers an error message, or an empty string once the click was delivered.
QString clickLink(WebView& webView, const QString& text);

// The automation's web view step:
//   link NAME TEXT   a real mouse click, in the web view NAME, on the first link whose visible
//                    text is TEXT (the rest of the line), so the page sees a clicked link
void registerWebViewScriptSteps();

}
