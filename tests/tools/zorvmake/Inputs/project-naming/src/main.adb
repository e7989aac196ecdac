with Ada.Text_IO;
with Tools;
with Pack;
procedure Main is
begin
   Ada.Text_IO.Put_Line ("sum" & Integer'Image (Tools.Three + Pack.Four));
end Main;
