// Menu command 1: the paths and pictures of the command, the type chooser laid out and shown, and
// the top-most placement that every dialog asks for when it becomes active.
#include "fendrel/command/mould_command.h"

#include "fendrel/command/frm_choice.h"
#include "fendrel/core/message_numbers.h"
#include "fendrel/core/messages.h"

namespace fendrel {

void SetCommandPaths(CommandState& s) {
  s.CatalogueDbPath = "\\DB\\Hasco.mdb";
  s.MouldTable = "Mould";
  const char* const types[] = {"\\icon\\M12241.bmp", "\\icon\\M2241S.bmp", "\\icon\\M2241L.bmp"};
  for (int k = 1; k <= 3; ++k) s.MouldTypePictures[k] = PluginPath(s, types[k - 1]);
  // Entry 0: the second picture of every step; 1 to 7: type 1 steps; 8 to 13: types 2 and 3.
  const char* const plates[] = {
      "\\icon\\12241SP.bmp",  "\\icon\\12241K2F.bmp", "\\icon\\12241K1F.bmp",
      "\\icon\\12241K2M.bmp", "\\icon\\12241K4M.bmp", "\\icon\\12241K1M.bmp",
      "\\icon\\12241K7M.bmp", "\\icon\\12241K6M.bmp", "\\icon\\2241SK2F.bmp",
      "\\icon\\2241SK2M.bmp", "\\icon\\2241SK4M.bmp", "\\icon\\2241SK1M.bmp",
      "\\icon\\2241SK7M.bmp", "\\icon\\2241SK6M.bmp",
  };
  s.PlatePictures.clear();
  for (const char* p : plates) s.PlatePictures.push_back(PluginPath(s, p));
}

void LayoutChooser(CommandState& s) {
  FrmChoice& f = TheFrmChoice(s);
  const int lefts[] = {200, 2650, 5100};
  for (int k = 1; k <= 3; ++k) {
    forms::Control& image = f.Control("Image" + std::to_string(k));
    image.Move(lefts[k - 1], 150, 2250, 2250);
    image.SetPicture(s.MouldTypePictures[k]);
  }
  forms::Control& exit = f.Control("CmdExit");
  exit.Move(6050, 2550, 1275, 435);
  exit.SetText(Msg(s, msg::kExit));
  f.SetCaption(Msg(s, msg::kTitle));
}

void RunMouldCommand(CommandState& s) {
  SetCommandPaths(s);
  LayoutChooser(s);
  do {
    s.BackToChooser = false;
    TheFrmChoice(s).ShowModal();
  } while (s.BackToChooser);
}

bool KeepOnTop(forms::Form& form) {
  return form.KeepOnTop();
}

}  // namespace fendrel
