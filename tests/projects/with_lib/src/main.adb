with Shared;
procedure Main is
begin
   Shared.Run;
end Main;
