#pragma once

namespace platform {

// The automation's picker steps, answering the picker on top of the window:
//   pick-video PATH        the library movie PATH (the rest of the line), used untrimmed
//   pick-photos PATH...    marks the photos (all of one album; paths split at spaces) and taps
//                          Done; the picker hands them over in the album's order
//   pick cancel            the picker's Cancel
//   record SECONDS         the camera records that long (at most its maximum) and uses the clip
// PATH is a file of the photo library, absolute or relative to it. Also adds the dump's "picker"
// section: the open picker's kind, page, albums, the open album's items and marks.
void registerPickerScriptSteps();

}
