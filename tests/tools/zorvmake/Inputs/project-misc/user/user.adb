with Ada.Text_IO;
with Tools;
procedure User is
begin
   Ada.Text_IO.Put_Line ("tools" & Integer'Image (Tools.Seven));
end User;
