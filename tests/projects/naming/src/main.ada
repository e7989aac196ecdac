with Tools;
procedure Main is
begin
   Tools.Run;
end Main;
